#pragma once
// Files as the line reader, the atomic write and the save journal share
// them: a descriptor that closes itself, the opening of ordinary files only,
// whole reads and writes, streamed copies, the process's file-size limit,
// what tells one file from another, and what tells a file the user may
// trust. Nothing here reads or changes the save journal.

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
// OpenOrdinaryFile. The file is read as it is: nothing else is looked at or
// changed first.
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

// Copies `length` bytes from `from` at `fromOffset` to `to` at `toOffset`
// in bounded memory (by the kernel where it can); 0 or errno, EIO when
// `from` ends early.
int CopyRange(int from, long long fromOffset, int to, long long toOffset, std::uint64_t length);

// How many bytes, at most `length`, from `aOffset` in `a` and from
// `bOffset` in `b` are the same before the first that differs or the end
// of either file; read in bounded memory. Sets `error` (errno) on failure.
std::uint64_t CommonLength(int a, long long aOffset, int b, long long bOffset, std::uint64_t length, int& error);

// What tells one file from another for good: its device and inode number,
// which the system gives a new file as soon as the old one is deleted, and
// its birth time, which it does not. Without a birth time (a file system
// that keeps none) no two identities are the same.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    long long birthSeconds = 0;
    std::uint32_t birthNanoseconds = 0;
    bool hasBirth = false;
};
// The identity of an open file; false with errno set when it cannot be read.
bool IdentityOf(int fd, FileIdentity& identity);
// Provably the same file: device, inode and birth time alike, birth times known.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// The absolute path of `path` with every symbolic link, "." and ".."
// resolved; "" with errno set when it cannot be found.
std::string RealPath(const std::string& path);

// Owned by `owner` and writable by nobody else (neither its group nor
// others may write it).
bool OnlyOwnerMayWrite(const struct stat& st, uid_t owner);

}  // namespace dopas
