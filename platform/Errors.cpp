/*
 * Builds the messages of the program's error types and the text of the application's error report.
 * A refused save gets a short English reason chosen by its kind. The report text adds a full stop
 * when the message ends in a letter or digit. To find that last character, the UTF-8 text is
 * decoded under a locale of its own, so the process locale does not matter.
 */
#include "platform/Errors.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <new>
#include <string_view>

namespace dopas {

EFOpenError::EFOpenError(const std::string& path, const std::string& reason)
    : Exception("Cannot open file \"" + path + "\". " + reason) {}

EFCreateError::EFCreateError(const std::string& path, const std::string& reason)
    : Exception("Cannot create file \"" + path + "\". " + reason) {}

namespace {

std::string RefusalReason(ESaveRefused::Why why, const std::string& folder, int systemError) {
    switch (why) {
        case ESaveRefused::Why::CopyFolderUnusable:
            return "Cannot keep the previous contents in \"" + folder + "\" (" + std::strerror(systemError) + ")";
        case ESaveRefused::Why::CopyFolderNotPrivate:
            return "The folder \"" + folder + "\" for the previous contents is not the user's own with mode 0700";
        case ESaveRefused::Why::TooLargeInPlace: return "Too large to rewrite in place";
        case ESaveRefused::Why::Busy: return "Another save of the file is under way";
    }
    // Reached only for a value outside the enumeration; the reason is then empty and the message
    // ends after "\". ".
    return {};
}

}  // namespace

ESaveRefused::ESaveRefused(const std::string& path, Why why, const std::string& folder, int systemError)
    : EFCreateError(path, RefusalReason(why, folder, systemError)),
      path_(path),
      why_(why),
      folder_(folder),
      systemError_(systemError) {}

EIniFileException::EIniFileException(const std::string& path)
    : Exception("Unable to write to " + path) {}

EIniFileException::EIniFileException(const std::string& path, const std::string& reason)
    : Exception("Unable to write to " + path + ". " + reason) {}

namespace {

// Character classes for UTF-8 text, independent of the process locale (the
// windows set it from the environment, which may be a single-byte one).
locale_t Utf8Locale() {
    // Made once, on the first call, and kept for the whole run; when "C.UTF-8" is unavailable it
    // stays null and callers fall back to plain bytes.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return utf8;
}

// The last character of UTF-8 text; 0 when the text is empty or its last
// bytes are no whole character.
wchar_t LastCharacter(std::string_view text) {
    const locale_t utf8 = Utf8Locale();
    // Without the locale the last byte itself is used; a byte of 0x80 or above then never counts
    // as a letter.
    if (utf8 == locale_t{}) return text.empty() ? 0 : static_cast<unsigned char>(text.back());
    // mbrtowc decodes by the thread's locale; the previous one is put back before returning.
    const locale_t previous = uselocale(utf8);
    std::mbstate_t state{};
    wchar_t last = 0;
    while (!text.empty()) {
        wchar_t c = 0;
        const size_t length = std::mbrtowc(&c, text.data(), text.size(), &state);
        // A malformed byte, a cut-short tail or a null character clears the state and the result
        // so far; "abc\xC5" thus gives 0 and gets no full stop.
        if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
            state = {};
            last = 0;
            text.remove_prefix(1);
        } else {
            last = c;
            text.remove_prefix(length);
        }
    }
    uselocale(previous);
    return last;
}

bool IsLetterOrDigit(wchar_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return Utf8Locale() != locale_t{} && iswalnum_l(static_cast<wint_t>(c), Utf8Locale());
}

}  // namespace

bool IsSilent(const std::exception& error) { return dynamic_cast<const EAbort*>(&error) != nullptr; }

std::string ErrorReportText(const std::string& message) {
    // For example, "Disk full" becomes "Disk full.", while "Done!" stays as it is.
    if (IsLetterOrDigit(LastCharacter(message))) return message + ".";
    return message;
}

std::string ErrorReportText(const std::exception& error) {
    if (IsSilent(error)) return {};
    if (dynamic_cast<const std::bad_alloc*>(&error)) return ErrorReportText(EOutOfMemory().what());
    return ErrorReportText(std::string(error.what()));
}

}  // namespace dopas
