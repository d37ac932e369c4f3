/*
 * Checks PolishForm, which picks one of three noun forms for a count. It also checks the
 * replaced-values and too-many-points notices, whose wording follows those forms.
 */
#include "texts/LoadNotices.h"

#include <gtest/gtest.h>

namespace {

using dopas::texts::PolishForm;
using dopas::texts::ReplacedValuesText;
using dopas::texts::TooManyPointsText;

TEST(LoadNoticesTest, PicksTheFormByTheLastDigits) {
    const struct {
        long long count;
        const char* form;
    } cases[] = {
        {1, "punkt"},     {2, "punkty"},    {4, "punkty"},    {5, "punktów"},   {0, "punktów"},
        {11, "punktów"},  {12, "punktów"},  {14, "punktów"},  {21, "punktów"},  {22, "punkty"},
        {104, "punkty"},  {112, "punktów"}, {1001, "punktów"}, {1002, "punkty"}, {1250, "punktów"},
    };
    // The table gives the form by the last digits. 1 alone is singular. Counts ending in 2–4 take
    // the second form (22, 104, 1002), except those ending in 12–14 (12, 14, 112). Everything else
    // takes the third form, including 0, 21 and 1001.
    for (const auto& c : cases) EXPECT_EQ(PolishForm(c.count, "punkt", "punkty", "punktów"), c.form) << c.count;
}

TEST(LoadNoticesTest, TextsOfTheNotices) {
    const struct {
        long long count, line;
        const char* text;
    } replaced[] = {
        {1, 3, "1 wartość z pliku nie była liczbą i została zastąpiona przez 0 (wiersz 3 pliku)."},
        {2, 2, "2 wartości z pliku nie były liczbami i zostały zastąpione przez 0.\n"
               "Pierwsza z nich jest w wierszu 2 pliku."},
        {5, 1201, "5 wartości z pliku nie było liczbami i zostało zastąpionych przez 0.\n"
                  "Pierwsza z nich jest w wierszu 1201 pliku."},
        {12, 1, "12 wartości z pliku nie było liczbami i zostało zastąpionych przez 0.\n"
                "Pierwsza z nich jest w wierszu 1 pliku."},
        {1024, 7, "1024 wartości z pliku nie były liczbami i zostały zastąpione przez 0.\n"
                  "Pierwsza z nich jest w wierszu 7 pliku."},
    };
    // One value gives the singular sentence with the line in parentheses. Larger counts move the
    // first line to a second sentence, and the verb follows the count's form: "były" for 2 and
    // 1024, "było" for 5 and 12.
    for (const auto& c : replaced) EXPECT_EQ(ReplacedValuesText(c.count, c.line), c.text) << c.count;

    // Only the file's count changes form here; the loaded count reads "pierwsze 1000" in all three
    // cases.
    EXPECT_EQ(TooManyPointsText(1001), "Plik zawiera 1001 punktów. Wczytano tylko pierwsze 1000.");
    EXPECT_EQ(TooManyPointsText(1002), "Plik zawiera 1002 punkty. Wczytano tylko pierwsze 1000.");
    EXPECT_EQ(TooManyPointsText(1250), "Plik zawiera 1250 punktów. Wczytano tylko pierwsze 1000.");
}

}  // namespace
