#pragma once
// Points in two columns as spreadsheets and CSV files hold them: x and y of
// each point on a line, separated by a tab, a semicolon, a comma or blanks,
// or two rows (all x values, then all y values). Used by the grid's paste,
// the import of column files and files dropped on the window. The
// specified point files (one value per line) are read elsewhere.
//
// One rule for all of them: x and y are the first two fields of a line, and
// a line whose x or y is not a number is passed over (a heading, a row with
// an empty cell, a note); further columns are never read. Blanks are the
// program's (platform/NumberText.h): a control character beside a number
// is blank, so it never reaches a cell or a saved file. The longest field
// that can be a number is kMaxNumberText, the longest text of a grid cell.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "io/PointFile.h"

namespace dopas::io {

struct ColumnPoints {
    // The texts of the points, numbers written with the grid's decimal
    // separator.
    std::vector<std::string> xTexts;
    std::vector<std::string> yTexts;
    long long pointsFound = 0;            // before the cut to the limit
    // Lines (from 1) passed over, blank lines aside: headings and lines
    // whose x or y is no number.
    std::vector<long long> skippedLines;
    // Of these, the lines that hold a number or come after the first point:
    // rows of data passed over, not headings. In two rows: the positions
    // (from 1, the heading's included) of the pairs passed over.
    std::vector<long long> badLines;
    bool twoRows = false;
};

enum class ColumnSeparator { Tab, Semicolon, Comma, Blanks };

// The column separator of these lines: a tab if any line holds one, else a
// semicolon if any line holds one; between commas and blanks the one under
// which more lines hold two numbers ("1,5 2,5" is two numbers with decimal
// commas between blanks, "1.5,2" two numbers between commas), commas when
// as many.
ColumnSeparator DetectSeparator(const std::vector<std::string>& lines);

// Reads points line by line, so that a file of any length is read in
// bounded memory: the separator is chosen from a sample of the first lines
// (all of them for a paste), then every line, the sample's included, is
// handed to Add in order. Numbers may use either decimal separator where
// that is unambiguous (between tabs, semicolons or blanks, or in quotes);
// between commas only a point is a decimal separator. Two lines holding
// three or more numbers each, and no other line holding a number, are two
// rows: x values, then y values (a text in front of both, such as "x" and
// "y", is a heading). At most `maxPoints` points are kept; all are counted.
class ColumnReader {
public:
    ColumnReader(const std::vector<std::string>& sample, char gridSeparator, std::size_t maxPoints);
    void Add(std::string_view line);
    ColumnPoints Finish();

private:
    ColumnSeparator separator_;
    char gridSeparator_;
    std::size_t maxPoints_;
    long long lineNumber_ = 0;
    ColumnPoints points_;
    // The lines that hold a number, for the two-row layout: their fields
    // (numbers rewritten, others empty) while there are at most two.
    int numberLines_ = 0;
    std::vector<std::vector<std::string>> rowFields_;
    std::vector<long long> rowLines_;
};

// All lines at once: the sample is every line.
ColumnPoints ReadColumns(const std::vector<std::string>& lines, char gridSeparator, std::size_t maxPoints);

// The first `maxLines` lines of a file, each decoded (DecodeText). Throws
// EFOpenError when the file cannot be read.
std::vector<std::string> FirstLines(const std::string& path, long long maxLines);

// A column file read whole, in bounded memory whatever its length: the
// separator is chosen from its first lines, every point is counted, the
// first `maxPoints` are kept. Throws EFOpenError when the file cannot be read.
ColumnPoints ReadColumnFile(const std::string& path, char gridSeparator, std::size_t maxPoints);

// The column separator of an exported file named with this suffix (in
// lower case): a tab for .tsv or .txt, else a comma, or a semicolon under a
// decimal comma, as a spreadsheet reads them.
char ExportSeparator(std::string_view suffix, char decimalSeparator);

// The lines of an exported column file: the heading "x" and "y", then each
// point's values (CellValue, with the user's decimal separator), separated
// by `column`; a field that holds `column` or a quote goes in quotes.
std::vector<std::string> ColumnFileLines(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                                         char decimalSeparator, char column);

// One pasted line too long for one value: its blank-separated numbers as x
// and y in turn, when it is nothing but numbers, at least two points' worth
// and an even count; else no points.
ColumnPoints ReadPairsOfOneLine(std::string_view line, char gridSeparator, std::size_t maxPoints);

// True when the text is one value for one cell (no line break, no tab).
bool IsSingleValue(std::string_view text);

// The value of one cell, its number (either decimal separator) rewritten
// with the grid's separator; any other text as it is, without the blanks
// around it.
std::string CellValue(std::string_view text, char gridSeparator);

// True when most non-empty lines among the first few hold two or more
// fields whose first two are numbers: a column file, not a point file of
// one value per line (lines that are all one number each, "1,5" too, are
// a point file's).
bool LooksLikeColumns(const std::vector<std::string>& lines);

// Text from a file or the clipboard as UTF-8: UTF-8 as it is (a byte-order
// mark dropped), anything else read as code page 1250.
std::string DecodeText(std::string_view bytes);

}  // namespace dopas::io
