#pragma once
// Number text: the conversions between numbers and text that every window,
// file and report of the program uses.

#include <string>
#include <string_view>

namespace dopas {

// Text to number. Accepts blanks around the number, an optional sign,
// decimal digits with at most one `decimalSeparator`, and an optional
// exponent of "E" or "e" with an optional sign and digits. Any other text,
// the empty one included, throws EConvertError. The number is parsed with
// extended (80-bit) range and then narrowed: a value beyond the double range
// but within the extended one (such as "1E400") throws EOverflow.
double StrToFloat(std::string_view text, char decimalSeparator);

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
