#include "platform/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>

#include "platform/Errors.h"

namespace dopas {

namespace {

// Numbers are read with the 80-bit extended range and narrowed afterwards,
// so that a number beyond the double range is still a number.
static_assert(std::numeric_limits<long double>::max_exponent > std::numeric_limits<double>::max_exponent,
              "long double must have a wider range than double");

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the number syntax and returns the same number with '.' as its
// separator, ready for the C library's reader; nullopt when it is no number.
//   number   = blanks [sign] mantissa [exponent] blanks
//   mantissa = digits [sep [digits]] | sep digits   (at least one digit)
//   exponent = ("E" | "e") [sign] digits            (at least one digit)
// Settled corner cases: ".5" is 0.5 and "5." is 5; "1e+5" and " 7 " (tabs
// count as blanks too) are numbers. "+", "-", ".", a lone separator, "1e",
// "e5", "1 5", "1..5" and the other separator ("1.5" when the separator is
// ',') are not. Neither are "inf", "nan" or hexadecimal floats, which the C
// library would otherwise accept.
std::optional<std::string> NormalisedNumberText(std::string_view text, char decimalSeparator) {
    text = Trim(text);
    std::string normalised;
    normalised.reserve(text.size());
    size_t i = 0;
    auto take = [&](char c) { normalised.push_back(c); ++i; };
    auto takeDigits = [&] {
        size_t count = 0;
        while (i < text.size() && IsDigit(text[i])) { take(text[i]); ++count; }
        return count;
    };

    if (i < text.size() && (text[i] == '+' || text[i] == '-')) take(text[i]);
    size_t mantissaDigits = takeDigits();
    if (i < text.size() && text[i] == decimalSeparator) {
        take('.');
        mantissaDigits += takeDigits();
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        take('e');
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) take(text[i]);
        if (takeDigits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    return normalised;
}

locale_t CLocale() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return cLocale;
}

// The number in extended range; nullopt when the text is no number. A
// number too large even for that range is no number; one too small for it
// underflows to zero (or a denormal) silently.
std::optional<long double> ExtendedValue(std::string_view text, char decimalSeparator) {
    const std::optional<std::string> normalised = NormalisedNumberText(text, decimalSeparator);
    if (!normalised) return std::nullopt;
    errno = 0;
    const long double value = strtold_l(normalised->c_str(), nullptr, CLocale());
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

// Narrowing to double as the FPU does it: round to nearest, and a value
// whose rounding leaves the double range overflows. The bound is the
// midpoint between the largest double and 2^1024; it rounds up (to even).
double NarrowToDouble(long double value) {
    constexpr long double overflowBound = 0x1.fffffffffffff8p+1023L;
    if (std::fabs(value) >= overflowBound) throw EOverflow();
    return static_cast<double>(value);
}

}  // namespace

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

double StrToFloat(std::string_view text, char decimalSeparator) {
    const std::optional<long double> value = ExtendedValue(text, decimalSeparator);
    if (!value) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return NarrowToDouble(*value);
}

std::optional<double> TextToNumber(std::string_view text, char decimalSeparator) {
    const std::optional<long double> value = ExtendedValue(text, decimalSeparator);
    if (!value) return std::nullopt;
    try {
        return NarrowToDouble(*value);
    } catch (const EOverflow&) {
        return std::nullopt;
    }
}

bool IsValidNumber(std::string_view text, char decimalSeparator) {
    return ExtendedValue(text, decimalSeparator).has_value();
}

std::string FloatToStr(double value, char decimalSeparator) {
    // The checked arithmetic never produces these; written as the platform does.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0.0) return "0";

    // Correctly rounded to 15 significant digits: "d.dddddddddddddde±x",
    // independent of the process locale.
    char buffer[32];
    const double magnitude = std::fabs(value);
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, 14).ptr;
    const std::string_view scientific(buffer, static_cast<size_t>(end - buffer));
    const size_t exponentAt = scientific.find('e');

    std::string digits;
    digits.push_back(scientific[0]);
    digits.append(scientific.substr(2, exponentAt - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent10 = 0;
    const char* exponentText = scientific.data() + exponentAt + 1;
    if (*exponentText == '+') ++exponentText;
    std::from_chars(exponentText, scientific.data() + scientific.size(), exponent10);

    // The value is 0.d1d2...dk * 10^e.
    const int e = exponent10 + 1;
    const int k = static_cast<int>(digits.size());
    std::string out = value < 0 ? "-" : "";
    if (e >= -3 && e <= 15) {
        if (e > 0) {
            out.append(digits, 0, static_cast<size_t>(std::min(e, k)));
            if (k < e) out.append(static_cast<size_t>(e - k), '0');
        } else {
            out.push_back('0');
        }
        if (k > e) {
            out.push_back(decimalSeparator);
            if (e < 0) out.append(static_cast<size_t>(-e), '0');
            out.append(digits, static_cast<size_t>(std::max(e, 0)));
        }
    } else {
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back(decimalSeparator);
            out.append(digits, 1);
        }
        out.push_back('E');
        out += std::to_string(e - 1);
    }
    return out;
}

std::string IntToStr(long long value) { return std::to_string(value); }

}  // namespace dopas
