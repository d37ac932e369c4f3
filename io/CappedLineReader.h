#pragma once
// Streams the lines of a file of any size in small, bounded memory.
//
// The line rules are those of every text file the program reads: a line
// ends at CR LF, a lone LF or a lone CR; the text ends at its end or at the
// first NUL byte; a line end at the very end opens no further line; empty
// lines count. Unlike dopas::ForEachLine, which holds each line whole, this
// reader keeps at most `maxKept` bytes of a line, so even a file that is one
// enormous line never takes more memory than that.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dopas::io {

// Calls `onLine(index, text, cut)` for each line in order (index from 0,
// `text` the line's first bytes in the file's own encoding, `cut` true when
// the line was longer than `maxKept` bytes) and stops early when it returns
// false. Returns the number of lines seen. Throws EFOpenError when the file
// cannot be opened or read.
long long ForEachCappedLine(
    const std::string& path, std::size_t maxKept,
    const std::function<bool(long long index, std::string_view text, bool cut)>& onLine);

}  // namespace dopas::io
