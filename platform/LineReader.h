#pragma once
// Reading the program's text files line by line, in bounded memory, and
// whole files as bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileHandle.h"

namespace dopas {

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
// EFOpenError when the file cannot be opened or read; only an ordinary file
// is read (OpenRegularFile).
using LineHandler = std::function<bool(long long index, std::string_view line, bool cut)>;
long long ForEachLine(const std::string& path, std::size_t maxKept, const LineHandler& onLine);

// The same from an open descriptor, from its current position on; `name`
// is the file's name for the error (EFOpenError) when it cannot be read.
long long ForEachLine(int fd, const std::string& name, std::size_t maxKept, const LineHandler& onLine);

// Reads a whole ordinary file's bytes as they are (OpenRegularFile). Throws
// EFOpenError.
std::string ReadBytes(const std::string& path);

}  // namespace dopas
