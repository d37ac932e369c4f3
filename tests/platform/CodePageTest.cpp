#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dopas::Cp1250ToUtf8;
using dopas::Utf8ToCp1250;

// "odchyłka" in UTF-8 and in code page 1250, where "ł" is the byte 0xB3.
const std::string kOdchylkaUtf8 = "odchy\xc5\x82ka";
const std::string kOdchylka1250 = "odchy\xb3ka";

TEST(CodePageTest, CodePage1250RoundTrip) {
    EXPECT_EQ(Utf8ToCp1250(kOdchylkaUtf8), kOdchylka1250);
    EXPECT_EQ(Cp1250ToUtf8(kOdchylka1250), kOdchylkaUtf8);
    const std::string polish = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ€„”";
    EXPECT_EQ(Utf8ToCp1250(polish).size(), 21u);
    EXPECT_EQ(Cp1250ToUtf8(Utf8ToCp1250(polish)), polish);
}

TEST(CodePageTest, WhatCodePage1250CannotHoldBecomesAQuestionMark) {
    const struct { std::string utf8; std::string cp1250; } cases[] = {
        {"a中b", "a?b"},
        {"\xf0\x9f\x98\x80!", "?!"},      // a character outside the basic plane
        {"x\xff" "y", "x?y"},             // a byte that is no UTF-8
        {"\xe4\xb8", "?"},                // a sequence cut short at the end
        {"\xc5" "a", "?a"},               // a lead byte without its follower
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.utf8));
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.cp1250);
    }
    EXPECT_EQ(Cp1250ToUtf8("a\x81" "b"), "a?b");  // a byte 1250 leaves undefined
}

// Lines are converted one by one: a character cut short at a line's end is
// one "?" there, whatever follows.
TEST(CodePageTest, LinesAreConvertedEachOnItsOwn) {
    EXPECT_EQ(dopas::Utf8LinesToCp1250({kOdchylkaUtf8, "\xe4\xb8", "", "1,5"}),
              kOdchylka1250 + "\r\n?\r\n\r\n1,5\r\n");
    EXPECT_EQ(dopas::Utf8LinesToCp1250({}), "");
}

}  // namespace
