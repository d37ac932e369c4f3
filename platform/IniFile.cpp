#include "platform/IniFile.h"

#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace dopas {

namespace {

// One line of the file with the line end it had ("" for a last line
// without one), so that lines we do not change are written back byte for
// byte.
struct IniLine {
    std::string text;
    std::string end;
};

std::vector<IniLine> SplitKeepingEnds(std::string_view bytes) {
    std::vector<IniLine> lines;
    while (!bytes.empty()) {
        const size_t stop = bytes.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(bytes), ""});
            break;
        }
        const size_t endLength = bytes.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines.push_back({std::string(bytes.substr(0, stop)), std::string(bytes.substr(stop, endLength))});
        bytes.remove_prefix(stop + endLength);
    }
    return lines;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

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

// Where a key is, or would go, in the lines of the file.
struct KeyPlace {
    bool sectionFound = false;
    size_t insertAt = 0;            // after the section's last non-blank line
    std::optional<size_t> keyLine;  // the first line of the key in the section
};

KeyPlace FindKey(const std::vector<IniLine>& lines, std::string_view section, std::string_view key) {
    KeyPlace place;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i].text)) {
            if (place.sectionFound) break;  // the first section of that name ends here
            inSection = SameName(*name, section);
            if (inSection) {
                place.sectionFound = true;
                place.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection || Trim(lines[i].text).empty()) continue;
        place.insertAt = i + 1;
        if (!place.keyLine) {
            const auto entry = KeyAndValue(lines[i].text);
            if (entry && SameName(entry->first, key)) place.keyLine = i;
        }
    }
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

// The file's bytes; empty when there is no file.
std::string ExistingBytes(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) return {};
    return ReadBytes(path);
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    std::vector<IniLine> lines;
    try {
        lines = SplitKeepingEnds(ExistingBytes(path_));
    } catch (const EFOpenError&) {
        return defaultValue;
    }
    const KeyPlace place = FindKey(lines, Utf8ToCp1250(section), Utf8ToCp1250(key));
    if (!place.keyLine) return defaultValue;
    const std::optional<long long> number = WholeNumber(Unquoted(KeyAndValue(lines[*place.keyLine].text)->second));
    return number ? *number != 0 : defaultValue;
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    try {
        const std::string section1250 = Utf8ToCp1250(section);
        const std::string key1250 = Utf8ToCp1250(key);
        const std::string valueText = value ? "1" : "0";
        std::vector<IniLine> lines = SplitKeepingEnds(ExistingBytes(path_));
        const KeyPlace place = FindKey(lines, section1250, key1250);

        // A line we add must not run on from the line before it.
        auto addLine = [&lines](size_t at, std::string text) {
            if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = "\r\n";
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), IniLine{std::move(text), "\r\n"});
        };
        if (place.keyLine) {
            std::string& line = lines[*place.keyLine].text;
            line = std::string(KeyAndValue(line)->first) + "=" + valueText;
        } else if (place.sectionFound) {
            addLine(place.insertAt, key1250 + "=" + valueText);
        } else {
            addLine(lines.size(), "[" + section1250 + "]");
            addLine(lines.size(), key1250 + "=" + valueText);
        }

        std::string bytes;
        for (const IniLine& line : lines) bytes += line.text + line.end;
        WriteBytes(path_, bytes);
    } catch (const Exception&) {
        throw EIniFileException(path_);
    }
}

}  // namespace dopas
