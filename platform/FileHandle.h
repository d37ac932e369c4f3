#pragma once
// Files as the line reader, the atomic write and the save journal share
// them: a descriptor that closes itself, the opening of ordinary files only,
// whole reads and writes, the process's file-size limit, and what tells a
// file the user may trust.

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace dopas {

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

// Why a file of `mode` is refused where an ordinary file is wanted: the
// system's "Is a directory" for a folder, kNotARegularFile for anything
// else that is not an ordinary file; null for an ordinary file.
const char* NotOrdinaryReason(mode_t mode);

// Opens `path` with `flags` without waiting (a FIFO without a writer would
// block a plain open) and keeps it only when it is an ordinary file. On
// failure the handle is closed and `whyNot` holds the reason: the system's
// text, or NotOrdinaryReason.
FileHandle OpenOrdinaryFile(const std::string& path, int flags, std::string& whyNot);

// Opens an existing ordinary file for reading without ever waiting: a FIFO
// without a writer or a device is opened non-blocking, seen for what it is
// and refused. Throws EFOpenError naming the path with the reason of
// OpenOrdinaryFile. A file whose save in place was cut short (the program
// was killed during it) is first given back its previous contents.
FileHandle OpenRegularFile(const std::string& path);

// False when a file of `size` bytes would pass the process's file-size
// limit (RLIMIT_FSIZE): a write beyond it fails with "File too large", or
// ends a program that has not set SIGXFSZ aside, so it is never begun.
bool WithinFileSizeLimit(std::uint64_t size);

// Writes all bytes from `offset` on; 0 or errno. Never begins a write that
// would pass the file-size limit (EFBIG).
int WriteAllAt(int fd, std::string_view bytes, long long offset);

// Reads the whole file from its start; 0 or errno.
int ReadAllAt(int fd, std::string& bytes);

// Flushes a folder's entries to the disk (after a file was added, renamed
// or removed in it); failures are passed over.
void SyncFolder(const std::string& folder);

// The absolute path of `path` with every symbolic link, "." and ".."
// resolved; "" with errno set when it cannot be found.
std::string RealPath(const std::string& path);

// Owned by `owner` and writable by nobody else (neither its group nor
// others may write it).
bool OnlyOwnerMayWrite(const struct stat& st, uid_t owner);

}  // namespace dopas
