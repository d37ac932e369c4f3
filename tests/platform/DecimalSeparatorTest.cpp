/*
 * Tests that SystemDecimalSeparator takes the separator from the numeric locale the environment
 * names, with LC_ALL before LC_NUMERIC before LANG. An unknown locale gives a point. The second
 * test checks that reading it leaves the process's own locale unchanged.
 */
#include "platform/DecimalSeparator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/ScopedEnv.h"

namespace {

TEST(DecimalSeparatorTest, FollowsTheNumericLocaleOfTheEnvironment) {
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        char expected;
    };
    const Case cases[] = {
        {"pl_PL.UTF-8", nullptr, nullptr, ','},
        {"C.UTF-8", nullptr, "pl_PL.UTF-8", '.'},        // LC_ALL wins over LANG
        {nullptr, "pl_PL.UTF-8", "C.UTF-8", ','},        // LC_NUMERIC wins over LANG
        {nullptr, nullptr, "pl_PL.UTF-8", ','},
        {"no_SUCH.locale", nullptr, nullptr, '.'},        // unknown: a point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcNumeric ? c.lcNumeric : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // All three variables are given for each case, so only that case's precedence decides the
        // result.
        const ScopedEnv all("LC_ALL", c.lcAll);
        const ScopedEnv numeric("LC_NUMERIC", c.lcNumeric);
        const ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(dopas::SystemDecimalSeparator(), c.expected);
    }
}

TEST(DecimalSeparatorTest, LeavesTheProcessLocaleAlone) {
    const ScopedEnv all("LC_ALL", "pl_PL.UTF-8");
    EXPECT_EQ(dopas::SystemDecimalSeparator(), ',');
    // A point here shows the comma was not found by switching the whole process to the Polish
    // locale.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

}  // namespace
