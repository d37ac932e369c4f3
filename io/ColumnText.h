#pragma once
// Points in two columns as spreadsheets and CSV files hold them: x and y of
// each point on a line, separated by a tab, a semicolon, a comma or blanks,
// or two rows (all x values, then all y values). Used by the grid's paste,
// the import of column files and files dropped on the window. The
// specified point files (one value per line) are read elsewhere.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dopas::io {

struct ColumnPoints {
    // The texts of the points, numbers written with the grid's decimal
    // separator; a field that is no number is kept as its text.
    std::vector<std::string> xTexts;
    std::vector<std::string> yTexts;
    long long pointsFound = 0;            // before the cut to the limit
    std::vector<long long> skippedLines;  // lines (from 1) passed over: headings, lines without two fields
};

// Reads the points of `lines` (UTF-8). The column separator is a tab if any
// line holds one, else a semicolon, else a comma, else blanks. Numbers may
// use either decimal separator where that is unambiguous (between tabs,
// semicolons or blanks); between commas only a point is a decimal
// separator. Lines before the first that holds a number are headings;
// lines that do not hold two fields, or hold no number, are skipped. Two
// data lines of three or more fields each are two rows: x values, then y
// values (a text in front of both, such as "x" and "y", is a heading).
// At most `maxPoints` points are kept.
ColumnPoints ReadColumns(const std::vector<std::string>& lines, char gridSeparator, std::size_t maxPoints);

// True when the text is one value for one cell (no line break, no tab).
bool IsSingleValue(std::string_view text);

// The value of one cell, its number (either decimal separator) rewritten
// with the grid's separator; any other text as it is, without the blanks
// around it.
std::string CellValue(std::string_view text, char gridSeparator);

// True when most non-empty lines among the first few hold exactly two
// fields of which at least one is a number: a column file, not a point
// file of one value per line.
bool LooksLikeColumns(const std::vector<std::string>& lines);

// Text from a file or the clipboard as UTF-8: UTF-8 as it is (a byte-order
// mark dropped), anything else read as code page 1250.
std::string DecodeText(std::string_view bytes);

}  // namespace dopas::io
