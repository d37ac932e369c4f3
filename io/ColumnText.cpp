#include "io/ColumnText.h"

#include <algorithm>

#include "platform/NumberText.h"
#include "platform/TextFile.h"

namespace dopas::io {

namespace {

enum class Separator { Tab, Semicolon, Comma, Blanks };

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A field a spreadsheet quoted ("1,5") is read without its quotes.
std::string_view Unquoted(std::string_view field) {
    field = Trim(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
    return field;
}

Separator Detect(const std::vector<std::string>& lines) {
    const auto any = [&lines](char c) {
        return std::any_of(lines.begin(), lines.end(),
                           [c](const std::string& line) { return line.find(c) != std::string::npos; });
    };
    if (any('\t')) return Separator::Tab;
    if (any(';')) return Separator::Semicolon;
    if (any(',')) return Separator::Comma;
    return Separator::Blanks;
}

std::vector<std::string_view> Fields(std::string_view line, Separator separator) {
    std::vector<std::string_view> fields;
    if (separator == Separator::Blanks) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && IsBlank(line[i])) ++i;
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            if (i > start) fields.push_back(line.substr(start, i - start));
        }
        return fields;
    }
    const char stop = separator == Separator::Tab ? '\t' : separator == Separator::Semicolon ? ';' : ',';
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(stop, start);
        fields.push_back(Unquoted(line.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // A trailing separator (a spreadsheet's empty last column) adds nothing.
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
}

// The number in `field` with the decimal separator `from`, rewritten with
// `to`; empty when it is no number.
std::string Rewritten(std::string_view field, char from, char to) {
    if (!IsValidNumber(field, from)) return {};
    std::string text(field);
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// A field's text for the grid: a number with the grid's separator, else the
// text itself. Between commas a comma cannot be a decimal separator.
std::string FieldValue(std::string_view field, Separator separator, char gridSeparator, bool* isNumber) {
    field = Unquoted(field);
    std::string number = Rewritten(field, '.', gridSeparator);
    if (number.empty() && separator != Separator::Comma) number = Rewritten(field, ',', gridSeparator);
    *isNumber = !number.empty();
    return *isNumber ? std::string(Trim(number)) : std::string(field);
}

// One line's fields as the grid takes them, which of them are numbers, and
// whether any is.
struct Row {
    std::vector<std::string> values;
    std::vector<bool> numbers;
    bool anyNumber = false;
};

Row ReadRow(std::string_view line, Separator separator, char gridSeparator) {
    Row row;
    for (const std::string_view field : Fields(line, separator)) {
        bool isNumber = false;
        row.values.push_back(FieldValue(field, separator, gridSeparator, &isNumber));
        row.numbers.push_back(isNumber);
        row.anyNumber = row.anyNumber || isNumber;
    }
    return row;
}

}  // namespace

ColumnPoints ReadColumns(const std::vector<std::string>& lines, char gridSeparator, std::size_t maxPoints) {
    ColumnPoints points;
    const Separator separator = Detect(lines);

    // Data lines: two or more fields with a number among them.
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Row row = ReadRow(lines[i], separator, gridSeparator);
        if (row.values.size() < 2 || !row.anyNumber) {
            // Blank lines are no lines of data, and no line worth reporting.
            if (!Trim(lines[i]).empty()) points.skippedLines.push_back(static_cast<long long>(i) + 1);
            continue;
        }
        rows.push_back(std::move(row));
    }

    const auto add = [&](const std::string& x, const std::string& y) {
        ++points.pointsFound;
        if (points.xTexts.size() >= maxPoints) return;
        points.xTexts.push_back(x);
        points.yTexts.push_back(y);
    };
    const bool twoRows = rows.size() == 2 && rows[0].values.size() >= 3 && rows[1].values.size() >= 3;
    if (twoRows) {
        // "x" and "y" (any text) in front of the rows are their headings.
        const std::size_t first = !rows[0].numbers[0] && !rows[1].numbers[0] ? 1 : 0;
        const std::size_t count = std::min(rows[0].values.size(), rows[1].values.size());
        for (std::size_t k = first; k < count; ++k) add(rows[0].values[k], rows[1].values[k]);
    } else {
        for (const Row& row : rows) add(row.values[0], row.values[1]);
    }
    return points;
}

bool IsSingleValue(std::string_view text) {
    // A spreadsheet ends even a single copied cell with a line break.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text.find_first_of("\r\n\t") == std::string_view::npos;
}

std::string CellValue(std::string_view text, char gridSeparator) {
    bool isNumber = false;
    return FieldValue(Trim(text), Separator::Tab, gridSeparator, &isNumber);
}

bool LooksLikeColumns(const std::vector<std::string>& lines) {
    const Separator separator = Detect(lines);
    int looked = 0;
    int columns = 0;
    bool allSingleNumbers = true;
    for (const std::string& line : lines) {
        if (Trim(line).empty()) continue;
        if (++looked > 20) break;
        // "1,5" alone on a line is one number with a decimal comma, as a
        // point file holds it; a file of nothing else is a point file.
        allSingleNumbers = allSingleNumbers && (IsValidNumber(line, ',') || IsValidNumber(line, '.'));
        const Row row = ReadRow(line, separator, '.');
        if (row.values.size() == 2 && row.anyNumber) ++columns;
    }
    looked = std::min(looked, 20);
    return looked > 0 && !allSingleNumbers && 2 * columns > looked;
}

std::string DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // Well-formed UTF-8 is taken as it is; any other byte sequence is the
    // single-byte code page of the program's files.
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > bytes.size()) return Cp1250ToUtf8(bytes);
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return Cp1250ToUtf8(bytes);
        i += length;
    }
    return std::string(bytes);
}

}  // namespace dopas::io
