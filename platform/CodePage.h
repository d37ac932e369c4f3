#pragma once
// Code page 1250 (the Windows ANSI page of the Polish interface), the text
// of the program's files, and UTF-8, the text in memory.

#include <string>
#include <string_view>
#include <vector>

namespace dopas {

// Code page 1250 <-> UTF-8 through iconv. A character that code page 1250
// cannot hold becomes "?".
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view cp1250);

// The UTF-8 lines in code page 1250, each converted on its own (a character
// cut short at a line's end is one "?") and followed by CR LF.
std::string Utf8LinesToCp1250(const std::vector<std::string>& lines);

}  // namespace dopas
