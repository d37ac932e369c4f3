#pragma once
// Text files as the program reads and writes them: single-byte characters
// of code page 1250 (the Windows ANSI page of the Polish interface), CR LF
// line ends when written. In memory, text is UTF-8.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dopas {

// Code page 1250 <-> UTF-8 through iconv. A character that code page 1250
// cannot hold becomes "?".
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view cp1250);

// Splits text into lines: a line ends at CR LF, a lone LF or a lone CR; the
// text ends at its end or at the first NUL byte; a line end at the very end
// opens no further line. Empty lines count.
std::vector<std::string> SplitLines(std::string_view text);

// Streams a file's lines by the rules of SplitLines without holding the
// whole file: calls `onLine(index, cp1250Text, cut)` for each line in order
// and stops early when it returns false. Only the first `maxKept` bytes of a
// line are kept (`cut` tells that the rest was passed over), so even a file
// that is one enormous line is read in small, bounded memory. Returns the
// number of lines seen (all lines of the file when never stopped). Throws
// EFOpenError when the file cannot be opened or read.
using LineHandler = std::function<bool(long long index, std::string_view line, bool cut)>;
long long ForEachLine(const std::string& path, std::size_t maxKept, const LineHandler& onLine);

// Reads a whole file's bytes as they are. Throws EFOpenError.
std::string ReadBytes(const std::string& path);

// Writes the UTF-8 lines in code page 1250, CR LF after every line, into a
// temporary file beside `path` that replaces it only when fully written, so
// a failure leaves a previous file whole. Throws EFCreateError (with the
// system's reason) when the file cannot be created or written.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

// Writes bytes as they are, with the same replace-when-complete technique.
void WriteBytes(const std::string& path, std::string_view bytes);

}  // namespace dopas
