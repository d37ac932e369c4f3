/*
 * Wraps POSIX descriptors in a move-only FileHandle that closes what it holds, and builds file
 * helpers on it. Opening is non-blocking, keeps only regular files, then restores blocking mode
 * unless the caller asked for O_NONBLOCK. Whole reads, whole writes, copies and comparisons use
 * positioned I/O, so they never move a descriptor's file offset, and they retry after EINTR.
 * Writes and copies first check the target end against RLIMIT_FSIZE. Identity comes from statx,
 * paths from realpath, and ownership from a stat record.
 */
#include "platform/FileHandle.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace dopas {

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held now is closed before the other's is taken, so it cannot leak; the
        // self-check keeps a self-move from closing the descriptor it is about to keep.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

const char* NotOrdinaryReason(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    return S_ISDIR(mode) ? std::strerror(EISDIR) : kNotARegularFile;
}

FileHandle OpenOrdinaryFile(const std::string& path, int flags, std::string& whyNot) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; O_NOCTTY keeps a terminal
    // from becoming the controlling terminal.
    FileHandle file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    // errno here comes from whichever of open or fstat failed; on these early returns the handle's
    // destructor closes any open descriptor.
    if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0) {
        whyNot = std::strerror(errno);
        return {};
    }
    if (const char* reason = NotOrdinaryReason(st.st_mode)) {
        whyNot = reason;
        return {};
    }
    const int fileFlags = ::fcntl(file.Get(), F_GETFL);
    // If F_GETFL fails, the descriptor is left non-blocking.
    if (fileFlags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(file.Get(), F_SETFL, fileFlags & ~O_NONBLOCK);
    return file;
}

FileHandle OpenRegularFile(const std::string& path) {
    std::string whyNot;
    FileHandle file = OpenOrdinaryFile(path, O_RDONLY, whyNot);
    if (!file.IsOpen()) throw EFOpenError(path, whyNot);
    return file;
}

bool WithinFileSizeLimit(std::uint64_t size) {
    rlimit limit {};
    // A failed getrlimit counts as within the limit, as does an unlimited soft limit.
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

int WriteAllAt(int fd, std::string_view bytes, long long offset) {
    // The end of the write is checked, not its length: 50 bytes at offset 100 test 150 against the
    // limit.
    if (!WithinFileSizeLimit(static_cast<std::uint64_t>(offset) + bytes.size())) return EFBIG;
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;  // no progress: never loop for ever
        bytes.remove_prefix(static_cast<size_t>(written));
        // pwrite may write less than asked; moving both the view and the offset makes the next
        // call continue right after the bytes already written.
        offset += written;
    }
    return 0;
}

int ReadAllAt(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[64 * 1024];
    // Reading starts at offset 0 whatever the descriptor's position, and pread leaves that
    // position unchanged.
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // End of file ends the read with success; `bytes` then holds the whole file.
        if (got == 0) return 0;
        bytes.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
}

namespace {

// The buffer of the copies and comparisons done in user space.
constexpr std::size_t kChunk = 64 * 1024;

// Reads up to `size` bytes at `offset`, retrying after a signal; the count
// or -1.
ssize_t ReadSome(int fd, char* buffer, std::size_t size, long long offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) return got;
    }
}

}  // namespace

int CopyRange(int from, long long fromOffset, int to, long long toOffset, std::uint64_t length) {
    if (!WithinFileSizeLimit(static_cast<std::uint64_t>(toOffset) + length)) return EFBIG;
    auto in = static_cast<off64_t>(fromOffset);
    auto out = static_cast<off64_t>(toOffset);
    // The kernel copies without the bytes passing through this process;
    // where it cannot (another file system, an old kernel), a small buffer.
    while (length > 0) {
        // Each call asks for at most 1 GiB (1 << 30); copy_file_range advances `in` and `out`
        // itself.
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, std::min<std::uint64_t>(length, 1U << 30), 0);
        if (copied < 0 && errno == EINTR) continue;
        // These errors mean the kernel cannot copy between these files; the loop below continues
        // from the offsets already advanced.
        if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (copied < 0) return errno;
        if (copied == 0) return EIO;  // the source ended early
        length -= static_cast<std::uint64_t>(copied);
    }
    std::unique_ptr<char[]> buffer;
    while (length > 0) {
        // The buffer is allocated only when the fallback copy has bytes left.
        if (!buffer) buffer = std::make_unique<char[]>(kChunk);
        const ssize_t got = ReadSome(from, buffer.get(), std::min<std::uint64_t>(length, kChunk), in);
        if (got < 0) return errno;
        if (got == 0) return EIO;
        if (const int error = WriteAllAt(to, std::string_view(buffer.get(), static_cast<std::size_t>(got)), out))
            return error;
        in += got;
        out += got;
        length -= static_cast<std::uint64_t>(got);
    }
    return 0;
}

std::uint64_t CommonLength(int a, long long aOffset, int b, long long bOffset, std::uint64_t length, int& error) {
    error = 0;
    const auto left = std::make_unique<char[]>(kChunk);
    const auto right = std::make_unique<char[]>(kChunk);
    std::uint64_t same = 0;
    while (same < length) {
        const std::size_t want = std::min<std::uint64_t>(length - same, kChunk);
        const ssize_t gotA = ReadSome(a, left.get(), want, aOffset + static_cast<long long>(same));
        // `b` is asked for only as many bytes as `a` gave, and is not read at all when `a` failed
        // or ended, so errno still comes from `a`.
        const ssize_t gotB = gotA <= 0 ? 0 : ReadSome(b, right.get(), static_cast<std::size_t>(gotA),
                                                      bOffset + static_cast<long long>(same));
        if (gotA < 0 || gotB < 0) {
            error = errno;
            return same;
        }
        const auto got = static_cast<std::size_t>(gotB);
        const std::size_t equal = static_cast<std::size_t>(
            std::mismatch(left.get(), left.get() + got, right.get()).first - left.get());
        same += equal;
        // A difference, a short read or the end of either file ends the count.
        if (equal < want) return same;
    }
    return same;
}

bool IdentityOf(int fd, FileIdentity& identity) {
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) return false;
    // The major number fills the high 32 bits and the minor number the low ones, so two devices
    // with the same minor number stay apart.
    identity.device = (static_cast<std::uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
    identity.inode = st.stx_ino;
    identity.hasBirth = (st.stx_mask & STATX_BTIME) != 0;
    identity.birthSeconds = identity.hasBirth ? st.stx_btime.tv_sec : 0;
    identity.birthNanoseconds = identity.hasBirth ? st.stx_btime.tv_nsec : 0;
    return true;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    return a.hasBirth && b.hasBirth && a.device == b.device && a.inode == b.inode &&
           a.birthSeconds == b.birthSeconds && a.birthNanoseconds == b.birthNanoseconds;
}

std::string RealPath(const std::string& path) {
    // realpath allocates the result; unique_ptr frees it with std::free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool OnlyOwnerMayWrite(const struct stat& st, uid_t owner) {
    // A group or other write bit makes the answer false even when the owner matches.
    return st.st_uid == owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace dopas
