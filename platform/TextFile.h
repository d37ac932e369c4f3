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

// A file descriptor that closes itself.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Gives up the descriptor without closing it.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// The reason given when a file to be read or written is a FIFO, a device,
// a socket or anything else that is not an ordinary file.
inline constexpr const char* kNotARegularFile = "Not a regular file";

// Opens an existing ordinary file for reading without ever waiting: a FIFO
// without a writer or a device is opened non-blocking, seen for what it is
// and refused. Throws EFOpenError naming the path, with the system's reason
// when the file cannot be opened, "Is a directory" for a folder and
// kNotARegularFile for anything else that is not an ordinary file.
FileHandle OpenRegularFile(const std::string& path);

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

// Writes the UTF-8 lines in code page 1250, CR LF after every line, by
// WriteBytes. Throws EFCreateError.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

// Writes bytes as they are: the file is either replaced whole or, when the
// write fails, left byte for byte as it was.
// - The bytes go to a temporary file beside the target that replaces it
//   only once fully written and flushed to the disk; a replaced file keeps
//   its permission bits (and its owner where the user may keep it).
// - A writable file in a folder that takes no new file is rewritten in
//   place, but only once the room for the new contents has been reserved on
//   the disk (fallocate); where no room can be reserved, or the file system
//   cannot reserve any, the save is refused and the file left alone.
// - A path through symbolic links writes the file at the end of the chain,
//   creating it when the last link dangles; the links stay.
// - A FIFO, device or other target that is not an ordinary file is refused
//   (kNotARegularFile) without ever waiting on it, as is a folder.
// Throws EFCreateError naming the path, with the system's reason.
void WriteBytes(const std::string& path, std::string_view bytes);

}  // namespace dopas
