/*
 * Tests the dopas number text conversions once with a point and once with a comma as decimal
 * separator, through a suite parameterized on that separator. The validity check, StrToFloat and
 * TextToNumber are held to the same verdicts on each case, and values beyond double range must
 * pass the check yet overflow when narrowed. FloatToStr must write 15 correctly rounded
 * significant digits, in plain or E notation, and read back. SetUp switches to the environment's
 * locale first, so none of the results may depend on it.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "platform/Errors.h"

namespace {

using dopas::EConvertError;
using dopas::EOverflow;
using dopas::FloatToStr;
using dopas::IntToStr;
using dopas::IsBlank;
using dopas::IsValidNumber;
using dopas::StrToFloat;
using dopas::TextToNumber;
using dopas::Trim;

// The windows call setlocale through Qt; the conversions must not follow it.
class NumberText : public ::testing::TestWithParam<char> {
protected:
    // Takes the locale from the environment before each test, so a locale whose decimal point
    // differs from the C locale's would show up in any conversion that consulted it.
    void SetUp() override { std::setlocale(LC_ALL, ""); }
    char Separator() const { return GetParam(); }
    // The separator not under test, used to show that only the chosen one is accepted.
    char OtherSeparator() const { return GetParam() == '.' ? ',' : '.'; }
    // The case texts are written with a point; this puts in the separator under test.
    std::string WithSeparator(std::string text) const {
        // Every point becomes the separator under test, so "-.5e1" becomes "-,5e1" for the comma
        // run.
        for (char& c : text)
            if (c == '.') c = Separator();
        return text;
    }
};

// The generator makes readable names such as BothSeparators/NumberText.AcceptsNumbers/Comma.
INSTANTIATE_TEST_SUITE_P(BothSeparators, NumberText, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

TEST_P(NumberText, AcceptsNumbers) {
    const struct { const char* text; double value; } cases[] = {
        {"0", 0.0},           {"1.5", 1.5},        {"-2.5", -2.5},      {"+3", 3.0},
        {".5", 0.5},          {"5.", 5.0},         {"-.5e1", -5.0},     {"007", 7.0},
        {"1e+5", 1e5},        {"1E5", 1e5},        {"2.5e-3", 2.5e-3},  {" 7 ", 7.0},
        {"\t7\r\n", 7.0},     {"0.1", 0.1},        {"1E-400", 0.0},     {"-1E-5000", -0.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"1.7976931348623157E308", DBL_MAX},
        // Below the midpoint between the largest double and 2^1024: rounds down.
        {"1.7976931348623158E308", DBL_MAX},
    };
    for (const auto& c : cases) {
        const std::string text = WithSeparator(c.text);
        SCOPED_TRACE(text);
        EXPECT_TRUE(IsValidNumber(text, Separator()));
        const double value = StrToFloat(text, Separator());
        EXPECT_EQ(value, c.value);
        // EXPECT_EQ holds -0.0 and 0.0 equal, so the sign is checked on its own; "-1E-5000"
        // underflows to a negative zero.
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        // The reader of typed and given numbers takes the same.
        const std::optional<double> read = TextToNumber(text, Separator());
        ASSERT_TRUE(read.has_value());
        // Comparing bit patterns demands the very same double, sign of zero included, not just an
        // equal value.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(value));
    }
}

TEST_P(NumberText, RefusesWhatIsNoNumber) {
    const char* cases[] = {"",    " ",   "\t",   "+",      "-",      ".",     "+.",   "1e",
                           "e5",  "E5",  "1e+",  "1e-",    "1 5",    "1..5",  "1.5.", "--1",
                           "+-1", "- 5", "1e 5", "1e5.5",  "1.5e",   "0x10",  "inf",  "nan",
                           "1,5.5", "abc", "1E5000", "12a", "1d5", "\xc2\xa0" "1"};
    for (const char* c : cases) {
        const std::string text = WithSeparator(c);
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsValidNumber(text, Separator()));
        EXPECT_THROW(StrToFloat(text, Separator()), EConvertError);
        EXPECT_FALSE(TextToNumber(text, Separator()).has_value());
    }
}

// One blank rule: spaces and every control character below them, so a
// control character pasted beside a number is blank; DEL and the bytes of
// other characters are not.
TEST_P(NumberText, BlanksAreSpacesAndControlCharacters) {
    // int(c) prints the byte as a number, since control characters are invisible in failure
    // output.
    for (const char c : {' ', '\t', '\r', '\n', '\v', '\f', '\x01', '\x1b', '\x1f'}) EXPECT_TRUE(IsBlank(c)) << int(c);
    // Neither DEL nor any byte at or above 0x80 is blank, so the bytes of a character beside a
    // number are not trimmed away.
    for (const char c : {'\x7f', '!', '0', '\xc2', '\xa0'}) EXPECT_FALSE(IsBlank(c)) << int(c);
    EXPECT_EQ(Trim("\x01 1.5\x02\t"), "1.5");
    EXPECT_EQ(Trim("\x01\x02"), "");
    EXPECT_EQ(Trim("a b"), "a b");
    const std::string pasted = WithSeparator("\x01" "2.5\x02");
    EXPECT_EQ(TextToNumber(pasted, Separator()), 2.5);
    // DEL is not blank, so it stays after trimming and "2.5\x7f" is no number.
    EXPECT_FALSE(TextToNumber(WithSeparator("2.5\x7f"), Separator()).has_value());
}

TEST_P(NumberText, RefusesTheOtherSeparator) {
    for (const std::string& text : {std::string("1") + OtherSeparator() + "5",
                                   std::string(1, OtherSeparator()) + "5",
                                   std::string(1, OtherSeparator())}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsValidNumber(text, Separator()));
    }
}

TEST_P(NumberText, ConvertErrorQuotesTheTextAsGiven) {
    try {
        // The message quotes the input untrimmed, spaces included.
        StrToFloat(" 1x ", Separator());
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "' 1x ' is not a valid floating point value");
    }
}

// A number within the extended range but beyond the double range passes the
// number check and overflows only when it is narrowed to a double.
TEST_P(NumberText, BeyondDoubleRangeOverflowsWhenNarrowed) {
    // Each exceeds DBL_MAX, about 1.8E308; "1.797693134862316E308" lies above the midpoint to
    // 2^1024, so it rounds past the largest double, unlike the rounding-down case above.
    for (const char* c : {"1E400", "-1E400", "1.797693134862316E308", " 1.0e4932 "}) {
        const std::string text = WithSeparator(c);
        SCOPED_TRACE(text);
        EXPECT_TRUE(IsValidNumber(text, Separator()));
        EXPECT_THROW(StrToFloat(text, Separator()), EOverflow);
        EXPECT_FALSE(TextToNumber(text, Separator()).has_value());
    }
}

TEST_P(NumberText, FloatToStrFollowsTheFifteenDigitRule) {
    const struct { double value; const char* text; } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {0.001234, "0.001234"},
        {0.00001, "1E-5"},
        {-2.5e-7, "-2.5E-7"},
        {1e15, "1E15"},
        {-1e16, "-1E16"},
        {1.5e20, "1.5E20"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E15"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {12.5, "12.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.9000000000000001, "0.9"},
        {0.1 + 0.2, "0.3"},
        {0.00099999999999999999, "0.001"},
        {1e-300, "1E-300"},
        {DBL_MAX, "1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
        {INFINITY, "INF"},
        {-INFINITY, "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value, Separator()), WithSeparator(c.text));
    }
}

// Over many magnitudes the text holds exactly the correctly rounded 15
// significant digits, whatever notation it chose.
TEST_P(NumberText, FloatToStrKeepsFifteenCorrectlyRoundedDigits) {
    std::mt19937_64 random(20261211);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // snprintf and strtod follow LC_NUMERIC, which SetUp changed; the C locale makes them use a
    // point, matching the separator swapped back below.
    std::setlocale(LC_NUMERIC, "C");  // for the reference texts of printf and strtod
    for (int i = 0; i < 5000; ++i) {
        // The exponent is a multiple of 3 from -90 to 90, scaling by powers of two from about
        // 1E-27 to 1E27, so both plain and E notation occur.
        const double value = std::ldexp(mantissa(random), exponent(random) * 3);
        char expected[40];
        // %.14e gives one digit before the point and 14 after: 15 significant digits, rounded by
        // printf, as the reference.
        std::snprintf(expected, sizeof expected, "%.14e", value);
        std::string text = FloatToStr(value, Separator());
        for (char& c : text)
            if (c == Separator()) c = '.';
        // Comparing parsed values rather than texts lets the notations differ, such as "1E15"
        // against "1.00000000000000e+15".
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(expected, nullptr)) << text;
        // Positive exponents carry no sign, as in "1E15".
        ASSERT_EQ(text.find('+'), std::string::npos) << text;
    }
}

TEST_P(NumberText, FloatToStrReadsBack) {
    for (double value : {1.0 / 3.0, -123.456, 6.02214076e23, 1e-10, 4.5e15}) {
        const double back = StrToFloat(FloatToStr(value, Separator()), Separator());
        // The bound is relative, about one part in 1E14, which the 15 written digits stay within.
        EXPECT_NEAR(back, value, std::fabs(value) * 1e-14);
    }
}

TEST(IntToStrTest, WritesDecimalDigits) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(42), "42");
    EXPECT_EQ(IntToStr(-7), "-7");
    // LLONG_MIN has no positive counterpart in long long, which makes it the edge for writing a
    // negative number's digits.
    EXPECT_EQ(IntToStr(LLONG_MIN), "-9223372036854775808");
}

}  // namespace
