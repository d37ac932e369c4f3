#include "platform/CodePage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

#include "platform/Errors.h"

namespace dopas {

namespace {

// Length of the UTF-8 sequence that starts `text`: its full length when it
// is well formed, else 1, so that a malformed byte is passed over alone.
size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    if (length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return length;
}

size_t SingleByte(std::string_view) { return 1; }

// One iconv conversion direction. A character the target cannot hold, or
// input that is malformed, becomes "?" and conversion goes on after it.
// (Transliteration is not used: it would change letters into others.)
class CodePageConverter {
public:
    CodePageConverter(const char* toCode, const char* fromCode, size_t (*unconvertibleLength)(std::string_view))
        : descriptor_(iconv_open(toCode, fromCode)), unconvertibleLength_(unconvertibleLength) {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1))
            throw Exception(std::string("No conversion from ") + fromCode + " to " + toCode + ": " +
                            std::strerror(errno));
    }
    ~CodePageConverter() { iconv_close(descriptor_); }
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    std::string Convert(std::string_view input) const {
        std::string output;
        output.reserve(input.size());
        char* in = const_cast<char*>(input.data());  // iconv never writes through it
        size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<size_t>(out - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                output.push_back('?');
                // EINVAL: a sequence cut short by the end of the input.
                const size_t skip = errno == EINVAL ? inLeft : unconvertibleLength_(std::string_view(in, inLeft));
                in += skip;
                inLeft -= skip;
            }
        }
        return output;
    }

private:
    iconv_t descriptor_;
    size_t (*unconvertibleLength_)(std::string_view);
};

CodePageConverter ToCp1250() { return CodePageConverter("CP1250", "UTF-8", Utf8SequenceLength); }
CodePageConverter FromCp1250() { return CodePageConverter("UTF-8", "CP1250", SingleByte); }

}  // namespace

std::string Utf8ToCp1250(std::string_view utf8) { return ToCp1250().Convert(utf8); }

std::string Cp1250ToUtf8(std::string_view cp1250) { return FromCp1250().Convert(cp1250); }

std::string Utf8LinesToCp1250(const std::vector<std::string>& lines) {
    const CodePageConverter converter = ToCp1250();
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += converter.Convert(line);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace dopas
