#pragma once
// Number text: the conversions between numbers and text that every window,
// file and report of the program uses.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dopas {

// The blank rule of the whole program: a space and every control character
// below it (tab, line ends, and the other C0 codes such as U+0001) are
// blank. A number may have blanks around it; a control character pasted,
// imported or dropped next to a number is blank too, never part of a value.
bool IsBlank(char c);
// The text without the blanks around it.
std::string_view Trim(std::string_view text);

// The longest text of a number anyone means: a grid cell, a value of a
// point file and a field of a column file hold at most this many bytes.
inline constexpr std::size_t kMaxNumberText = 1024;

// Text to number. Accepts blanks around the number, an optional sign,
// decimal digits with at most one `decimalSeparator`, and an optional
// exponent of "E" or "e" with an optional sign and digits. Any other text,
// the empty one included, throws EConvertError. The number is parsed with
// extended (80-bit) range and then narrowed: a value beyond the double range
// but within the extended one (such as "1E400") throws EOverflow.
double StrToFloat(std::string_view text, char decimalSeparator);

// The number StrToFloat gives for the text, or nothing where it throws (the
// text is no number, or a number beyond the double range). The one reader
// of typed and given numbers: the statistics window's x and y and
// dopas-fit's arguments.
std::optional<double> TextToNumber(std::string_view text, char decimalSeparator);

// True when the text has the form StrToFloat accepts. It never throws: a
// number beyond the double's range ("1E400") is a number here, and
// StrToFloat reports its overflow when it is converted.
bool IsValidNumber(std::string_view text, char decimalSeparator);

// Number to text: rounded to 15 significant digits, trailing zeros dropped;
// fixed notation for decimal exponents -3..15 (0.0001, 1E15 written "1E15"
// aside), exponent notation ("1E-5", "-2.5E20") otherwise.
std::string FloatToStr(double value, char decimalSeparator);

// Decimal text of an integer, "-" in front of a negative value.
std::string IntToStr(long long value);

}  // namespace dopas
