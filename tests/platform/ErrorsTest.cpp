/*
 * Tests ErrorReportText, which turns a message or exception into the text reported to the user,
 * and IsSilent. A full stop is added only when the text ends in a letter or digit, and this
 * includes non-ASCII letters in UTF-8. File errors quote the path and then add the system's
 * reason. EAbort is silent and gives empty text.
 */
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <clocale>
#include <new>
#include <stdexcept>

namespace {

using dopas::ErrorReportText;

TEST(ErrorReportText, AddsAFullStopAfterAFinalLetterOrDigit) {
    std::setlocale(LC_ALL, "");  // as the windows run; the rule must not depend on it
    // "ń" and "ż" end in two-byte UTF-8 sequences, so the last character is judged and not the
    // last byte alone. A lone lead byte "\xc5" is no letter and gets no stop.
    const struct { const char* message; const char* report; } cases[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"Error 42", "Error 42."},
        {"Brak uprawnień", "Brak uprawnień."},
        {"Już", "Już."},
        {"Done.", "Done."},
        {"Really?", "Really?"},
        {"Cannot open file \"a.txt\"", "Cannot open file \"a.txt\""},
        {"trailing blank ", "trailing blank "},
        {"(x)", "(x)"},
        {"", ""},
        {"broken \xc5", "broken \xc5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorReportText(std::string(c.message)), c.report);
    }
}

TEST(ErrorReportText, ReportsEachKindOfError) {
    EXPECT_EQ(ErrorReportText(dopas::EOverflow()), "Floating point overflow.");
    EXPECT_EQ(ErrorReportText(dopas::EZeroDivide()), "Floating point division by zero.");
    EXPECT_EQ(ErrorReportText(std::bad_alloc()), "Out of memory.");
    // std::bad_alloc and EOutOfMemory report the same text.
    EXPECT_EQ(ErrorReportText(dopas::EOutOfMemory()), "Out of memory.");
    EXPECT_EQ(ErrorReportText(std::runtime_error("boom")), "boom.");
    // The quoted path comes first, then ". " and the reason, and a final stop follows because
    // "directory" ends in a letter.
    EXPECT_EQ(ErrorReportText(dopas::EFOpenError("/tmp/a b.txt", "No such file or directory")),
              "Cannot open file \"/tmp/a b.txt\". No such file or directory.");
    EXPECT_EQ(ErrorReportText(dopas::EFCreateError("/r/o.txt", "Permission denied")),
              "Cannot create file \"/r/o.txt\". Permission denied.");
    EXPECT_EQ(ErrorReportText(dopas::EIniFileException("/opt/dopas/dopas.ini")),
              "Unable to write to /opt/dopas/dopas.ini.");
}

TEST(ErrorReportText, AbortIsSilent) {
    EXPECT_TRUE(dopas::IsSilent(dopas::EAbort()));
    // An abort gives empty text, and the full-stop rule adds nothing to it.
    EXPECT_EQ(ErrorReportText(dopas::EAbort()), "");
    EXPECT_FALSE(dopas::IsSilent(dopas::EOverflow()));
    EXPECT_FALSE(dopas::IsSilent(std::bad_alloc()));
}

}  // namespace
