/*
 * Checks PolishForm against a table of counts: only 1 takes the first form, counts ending in 2 to
 * 4 outside 12 to 14 take the second (22, 104), and all others take the third (0, 21, 112, 1001).
 */
#include "io/PolishCount.h"

#include <gtest/gtest.h>

namespace {

TEST(PolishCountTest, PicksTheFormByTheLastDigits) {
    const struct {
        long long count;
        const char* form;
    } cases[] = {
        {1, "punkt"},     {2, "punkty"},    {4, "punkty"},    {5, "punktów"},   {0, "punktów"},
        {11, "punktów"},  {12, "punktów"},  {14, "punktów"},  {21, "punktów"},  {22, "punkty"},
        {104, "punkty"},  {112, "punktów"}, {1001, "punktów"}, {1002, "punkty"}, {1250, "punktów"},
    };
    // The trailing << prints the count of a failing row, since the table alone does not say which
    // one broke.
    for (const auto& c : cases)
        EXPECT_EQ(dopas::io::PolishForm(c.count, "punkt", "punkty", "punktów"), QString::fromUtf8(c.form))
            << c.count;
}

}  // namespace
