#include "platform/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Errors.h"
#include "platform/AtomicWrite.h"
#include "platform/CodePage.h"
#include "platform/FileHandle.h"
#include "platform/NumberText.h"

namespace dopas {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// The name of the section that a "[Name]" line opens.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(']')));
}

// The key and the value of a "Key=Value" line.
std::optional<std::pair<std::string_view, std::string_view>> KeyAndValue(std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return std::pair(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
}

// One line of the text: where it starts, where its text ends and where
// the next line starts (after its line end of CR LF, LF or CR, if any).
struct LineSpan {
    size_t begin = 0;
    size_t textEnd = 0;
    size_t end = 0;
};

// Calls `onLine(span, text)` for each line of the text in order until it
// returns false.
template <typename OnLine>
void ForEachIniLine(std::string_view text, OnLine onLine) {
    for (size_t at = 0; at < text.size();) {
        const size_t stop = std::min(text.find_first_of("\r\n", at), text.size());
        const size_t endLength = stop == text.size() ? 0 : text.substr(stop, 2) == "\r\n" ? 2 : 1;
        const LineSpan span{at, stop, stop + endLength};
        if (!onLine(span, text.substr(at, stop - at))) return;
        at = span.end;
    }
}

// Where a key is, or would go, in the text of the file.
struct KeyPlace {
    bool sectionFound = false;
    LineSpan insertAfter;             // the section's line or its last non-blank line
    std::optional<LineSpan> keyLine;  // the first line of the key in the section
};

KeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key) {
    KeyPlace place;
    bool inSection = false;
    ForEachIniLine(text, [&](const LineSpan& span, std::string_view line) {
        if (const auto name = SectionName(line)) {
            if (place.sectionFound) return false;  // the first section of that name ends here
            inSection = SameName(*name, section);
            if (inSection) {
                place.sectionFound = true;
                place.insertAfter = span;
            }
            return true;
        }
        if (!inSection || Trim(line).empty()) return true;
        place.insertAfter = span;
        if (!place.keyLine) {
            const auto entry = KeyAndValue(line);
            if (entry && SameName(entry->first, key)) place.keyLine = span;
        }
        return true;
    });
    return place;
}

// A value in double quotes or apostrophes is read without them.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A whole number as the platform reads one: an optional sign, then decimal
// digits that fit 32 bits, or hexadecimal digits after "$" or "0x" that fit
// 32 bits unsigned. Nothing else, not even blanks.
std::optional<long long> WholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    const long long limit = base == 16 ? 0xFFFFFFFFLL : negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

// What reading the head of the file found.
enum class Head {
    Missing,     // no file: the text is empty
    Read,        // the text holds the file's lines that end within kMaxBytes
    Unreadable,  // cannot be opened or read, or no ordinary file
};

// Reads the lines that end within the first kMaxBytes of the file into
// `text`; `cut` tells that the file goes on beyond them. The file is opened
// without waiting (O_NONBLOCK), so that a FIFO without a writer or a device
// is seen and refused, never waited on or read without end.
Head ReadHead(const std::string& path, std::string& text, bool& cut) {
    text.clear();
    cut = false;
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen()) return errno == ENOENT ? Head::Missing : Head::Unreadable;
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Head::Unreadable;
    // One byte more than the limit tells whether the file goes on.
    text.resize(IniFile::kMaxBytes + 1);
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(file.Get(), text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Head::Unreadable;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    if (got > IniFile::kMaxBytes) {
        // Only whole lines count: a line cut by the limit could read as
        // another value ("Dane=10" as "Dane=1").
        cut = true;
        const size_t lastEnd = text.find_last_of("\r\n", IniFile::kMaxBytes - 1);
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    return Head::Read;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::optional<std::string> IniFile::FindString(const std::string& section, const std::string& key) const {
    std::string text;
    bool cut = false;
    if (ReadHead(path_, text, cut) != Head::Read) return std::nullopt;
    const KeyPlace place = FindKey(text, Utf8ToCp1250(section), Utf8ToCp1250(key));
    if (!place.keyLine) return std::nullopt;
    const std::string_view line(text.data() + place.keyLine->begin, place.keyLine->textEnd - place.keyLine->begin);
    return std::string(KeyAndValue(line)->second);
}

std::optional<bool> IniFile::FindBool(const std::string& section, const std::string& key) const {
    const std::optional<std::string> value = FindString(section, key);
    if (!value) return std::nullopt;
    const std::optional<long long> number = WholeNumber(Unquoted(*value));
    if (!number) return std::nullopt;
    return *number != 0;
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& valueText) {
    try {
        if (valueText.find_first_of("\r\n") != std::string::npos || Trim(valueText).size() != valueText.size())
            throw EIniFileException(path_);
        const std::string section1250 = Utf8ToCp1250(section);
        const std::string key1250 = Utf8ToCp1250(key);
        std::string text;
        bool cut = false;
        const Head head = ReadHead(path_, text, cut);
        // Writing back only the part read would cut the user's file.
        if (head == Head::Unreadable || cut) throw EIniFileException(path_);
        const KeyPlace place = FindKey(text, section1250, key1250);

        std::string bytes;
        bytes.reserve(text.size() + section1250.size() + key1250.size() + 8);
        if (place.keyLine) {
            const LineSpan& line = *place.keyLine;
            const std::string_view lineText(text.data() + line.begin, line.textEnd - line.begin);
            bytes.append(text, 0, line.begin);
            bytes.append(KeyAndValue(lineText)->first);
            bytes.append("=" + valueText);
            bytes.append(text, line.textEnd);
        } else {
            // A line we add must not run on from the line before it.
            const size_t at = place.sectionFound ? place.insertAfter.end : text.size();
            bytes.append(text, 0, at);
            if (at > 0 && bytes.back() != '\r' && bytes.back() != '\n') bytes += "\r\n";
            if (!place.sectionFound) bytes += "[" + section1250 + "]\r\n";
            bytes += key1250 + "=" + valueText + "\r\n";
            bytes.append(text, at);
        }
        WriteBytes(path_, bytes);
    } catch (const Exception&) {
        throw EIniFileException(path_);
    }
}

}  // namespace dopas
