#include "io/ColumnText.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/LineReader.h"
#include "platform/NumberText.h"
#include "platform/CodePage.h"

namespace dopas::io {

namespace {

// Column files are read line by line, each up to this many bytes; the
// column separator is chosen from the first lines.
constexpr std::size_t kMaxImportLineBytes = 4096;
constexpr std::size_t kSeparatorSampleLines = 1000;

// One field of a line: its text without the blanks around it and without
// the quotes a spreadsheet puts around a field ("1,5"; "" inside is one ").
struct Field {
    std::string text;
    bool quoted = false;
};

// Hands each blank-separated field of the line to `take`, in order, while
// it returns true; false when `take` stopped it.
template <typename Take>
bool ForEachBlankField(std::string_view line, Take take) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start && !take(line.substr(start, i - start))) return false;
    }
    return true;
}

std::vector<Field> Fields(std::string_view line, ColumnSeparator separator) {
    std::vector<Field> fields;
    if (separator == ColumnSeparator::Blanks) {
        ForEachBlankField(line, [&fields](std::string_view text) {
            fields.push_back({std::string(text), false});
            return true;
        });
        return fields;
    }
    const char stop = separator == ColumnSeparator::Tab ? '\t' : separator == ColumnSeparator::Semicolon ? ';' : ',';
    std::size_t i = 0;
    for (;;) {
        Field field;
        while (i < line.size() && line[i] != stop && IsBlank(line[i])) ++i;
        if (i < line.size() && line[i] == '"') {
            // A quoted field runs to its closing quote, separators included.
            field.quoted = true;
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field.text.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.text.push_back(line[i++]);
            }
            // Anything between the closing quote and the separator is kept.
            const std::size_t end = std::min(line.find(stop, i), line.size());
            field.text.append(Trim(line.substr(i, end - i)));
            i = end;
        } else {
            const std::size_t end = std::min(line.find(stop, i), line.size());
            field.text = std::string(Trim(line.substr(i, end - i)));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) break;
        ++i;  // past the separator; a separator at the end opens an empty last field
    }
    return fields;
}

// The number in `text` with the decimal separator `from`, rewritten with
// `to`; nothing when it is no number.
std::optional<std::string> Rewritten(std::string_view text, char from, char to) {
    if (!IsValidNumber(text, from)) return std::nullopt;
    std::string number(Trim(text));
    std::replace(number.begin(), number.end(), from, to);
    return number;
}

// A field's number with the grid's separator, or nothing when it is no
// number. Between commas a comma is a decimal separator only in quotes. A
// text longer than any number anyone means is none.
std::optional<std::string> Number(const Field& field, ColumnSeparator separator, char gridSeparator) {
    if (field.text.empty() || field.text.size() > kMaxNumberText) return std::nullopt;
    if (auto number = Rewritten(field.text, '.', gridSeparator)) return number;
    if (separator != ColumnSeparator::Comma || field.quoted) return Rewritten(field.text, ',', gridSeparator);
    return std::nullopt;
}

// True when the first two of a line's fields are numbers.
bool HoldsPoint(const std::vector<Field>& fields, ColumnSeparator separator) {
    return fields.size() >= 2 && Number(fields[0], separator, '.') && Number(fields[1], separator, '.');
}

// How many of the lines hold two numbers as their first fields.
long long PointLines(const std::vector<std::string>& lines, ColumnSeparator separator) {
    long long count = 0;
    for (const std::string& line : lines)
        if (HoldsPoint(Fields(line, separator), separator)) ++count;
    return count;
}

// A text for a CSV or TSV field, in quotes when it holds the column
// separator or a quote.
std::string CsvField(const std::string& text, char column) {
    if (text.find(column) == std::string::npos && text.find('"') == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    return quoted + '"';
}

// Counts a point found and keeps it while fewer than `maxPoints` are kept.
void AddPoint(ColumnPoints& points, std::string x, std::string y, std::size_t maxPoints) {
    ++points.pointsFound;
    if (points.xTexts.size() >= maxPoints) return;
    points.xTexts.push_back(std::move(x));
    points.yTexts.push_back(std::move(y));
}

}  // namespace

ColumnSeparator DetectSeparator(const std::vector<std::string>& lines) {
    const auto any = [&lines](char c) {
        return std::any_of(lines.begin(), lines.end(),
                           [c](const std::string& line) { return line.find(c) != std::string::npos; });
    };
    if (any('\t')) return ColumnSeparator::Tab;
    if (any(';')) return ColumnSeparator::Semicolon;
    if (!any(',')) return ColumnSeparator::Blanks;
    return PointLines(lines, ColumnSeparator::Blanks) > PointLines(lines, ColumnSeparator::Comma)
               ? ColumnSeparator::Blanks
               : ColumnSeparator::Comma;
}

ColumnReader::ColumnReader(const std::vector<std::string>& sample, char gridSeparator, std::size_t maxPoints)
    : separator_(DetectSeparator(sample)), gridSeparator_(gridSeparator), maxPoints_(maxPoints) {}

void ColumnReader::Add(std::string_view line) {
    const long long number = ++lineNumber_;
    // Blank lines are no lines of data, and no line worth reporting.
    if (Trim(line).empty()) return;
    const std::vector<Field> fields = Fields(line, separator_);
    std::vector<std::optional<std::string>> numbers;
    numbers.reserve(fields.size());
    int numberCount = 0;
    for (const Field& field : fields) {
        numbers.push_back(Number(field, separator_, gridSeparator_));
        numberCount += numbers.back().has_value();
    }

    if (numberCount > 0 && ++numberLines_ <= 2) {
        std::vector<std::string> values;
        values.reserve(numbers.size());
        for (const auto& value : numbers) values.push_back(value.value_or(std::string()));
        // Three numbers at least: a row of values, not a line of one point.
        if (numberCount >= 3) {
            rowFields_.push_back(std::move(values));
            rowLines_.push_back(number);
        }
    }

    if (numbers.size() >= 2 && numbers[0] && numbers[1]) {
        AddPoint(points_, std::move(*numbers[0]), std::move(*numbers[1]), maxPoints_);
        return;
    }
    points_.skippedLines.push_back(number);
    // A line without a number before the first point is a heading.
    if (numberCount > 0 || points_.pointsFound > 0) points_.badLines.push_back(number);
}

ColumnPoints ColumnReader::Finish() {
    if (numberLines_ != 2 || rowFields_.size() != 2) return std::move(points_);
    ColumnPoints points;
    points.twoRows = true;
    // Every other line that is not blank was passed over.
    std::copy_if(points_.skippedLines.begin(), points_.skippedLines.end(), std::back_inserter(points.skippedLines),
                 [this](long long line) { return line != rowLines_[0] && line != rowLines_[1]; });
    const std::vector<std::string>& xs = rowFields_[0];
    const std::vector<std::string>& ys = rowFields_[1];
    // "x" and "y" (any text) in front of the rows are their headings.
    const std::size_t first = xs[0].empty() && ys[0].empty() ? 1 : 0;
    const std::size_t count = std::max(xs.size(), ys.size());
    for (std::size_t k = first; k < count; ++k) {
        const bool pair = k < xs.size() && k < ys.size() && !xs[k].empty() && !ys[k].empty();
        if (pair)
            AddPoint(points, xs[k], ys[k], maxPoints_);
        else
            points.badLines.push_back(static_cast<long long>(k) + 1);
    }
    return points;
}

ColumnPoints ReadColumns(const std::vector<std::string>& lines, char gridSeparator, std::size_t maxPoints) {
    ColumnReader reader(lines, gridSeparator, maxPoints);
    for (const std::string& line : lines) reader.Add(line);
    return reader.Finish();
}

std::vector<std::string> FirstLines(const std::string& path, long long maxLines) {
    std::vector<std::string> lines;
    ForEachLine(path, kMaxImportLineBytes, [&](long long index, std::string_view line, bool) {
        lines.push_back(DecodeText(line));
        return index + 1 < maxLines;
    });
    return lines;
}

ColumnPoints ReadColumnFile(const std::string& path, char gridSeparator, std::size_t maxPoints) {
    std::vector<std::string> sample;
    std::optional<ColumnReader> reader;
    const auto start = [&] {
        reader.emplace(sample, gridSeparator, maxPoints);
        for (const std::string& line : sample) reader->Add(line);
    };
    ForEachLine(path, kMaxImportLineBytes, [&](long long, std::string_view line, bool) {
        if (reader) {
            reader->Add(DecodeText(line));
        } else {
            sample.push_back(DecodeText(line));
            if (sample.size() == kSeparatorSampleLines) start();
        }
        return true;
    });
    if (!reader) start();
    return reader->Finish();
}

char ExportSeparator(std::string_view suffix, char decimalSeparator) {
    if (suffix == "tsv" || suffix == "txt") return '\t';
    return decimalSeparator == ',' ? ';' : ',';
}

std::vector<std::string> ColumnFileLines(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                                         char decimalSeparator, char column) {
    std::vector<std::string> lines{std::string("x") + column + "y"};
    for (std::size_t i = 0; i < xTexts.size(); ++i)
        lines.push_back(CsvField(CellValue(xTexts[i], decimalSeparator), column) + column +
                        CsvField(CellValue(yTexts[i], decimalSeparator), column));
    return lines;
}

// Field by field, holding only the points kept: a line of any length is
// checked and counted whole in the memory of `maxPoints` points.
ColumnPoints ReadPairsOfOneLine(std::string_view line, char gridSeparator, std::size_t maxPoints) {
    ColumnPoints points;
    std::size_t values = 0;
    std::string x;
    const bool allNumbers = ForEachBlankField(line, [&](std::string_view text) {
        // A text longer than any number is none, and is not copied to be told so.
        if (text.size() > kMaxNumberText) return false;
        auto number = Number({std::string(text), false}, ColumnSeparator::Blanks, gridSeparator);
        if (!number) return false;
        if (++values % 2 == 1)
            x = std::move(*number);
        else
            AddPoint(points, std::move(x), std::move(*number), maxPoints);
        return true;
    });
    if (!allNumbers || values < 4 || values % 2 != 0) return {};
    return points;
}

bool IsSingleValue(std::string_view text) {
    // A spreadsheet ends even a single copied cell with a line break.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text.find_first_of("\r\n\t") == std::string_view::npos;
}

std::string CellValue(std::string_view text, char gridSeparator) {
    const Field field{std::string(Trim(text)), false};
    return Number(field, ColumnSeparator::Tab, gridSeparator).value_or(field.text);
}

bool LooksLikeColumns(const std::vector<std::string>& lines) {
    const ColumnSeparator separator = DetectSeparator(lines);
    int looked = 0;
    int columns = 0;
    bool allSingleNumbers = true;
    for (const std::string& line : lines) {
        if (Trim(line).empty()) continue;
        if (++looked > 20) {
            looked = 20;
            break;
        }
        // "1,5" alone on a line is one number with a decimal comma, as a
        // point file holds it; a file of nothing else is a point file.
        allSingleNumbers = allSingleNumbers && (IsValidNumber(line, ',') || IsValidNumber(line, '.'));
        if (HoldsPoint(Fields(line, separator), separator)) ++columns;
    }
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
