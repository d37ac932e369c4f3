#include "platform/FileHandle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/SaveJournal.h"

namespace dopas {

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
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
    FileHandle file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0) {
        whyNot = std::strerror(errno);
        return {};
    }
    if (const char* reason = NotOrdinaryReason(st.st_mode)) {
        whyNot = reason;
        return {};
    }
    const int fileFlags = ::fcntl(file.Get(), F_GETFL);
    if (fileFlags >= 0 && !(flags & O_NONBLOCK)) ::fcntl(file.Get(), F_SETFL, fileFlags & ~O_NONBLOCK);
    return file;
}

FileHandle OpenRegularFile(const std::string& path) {
    RestoreInterruptedSaves();
    std::string whyNot;
    FileHandle file = OpenOrdinaryFile(path, O_RDONLY, whyNot);
    if (!file.IsOpen()) throw EFOpenError(path, whyNot);
    return file;
}

bool WithinFileSizeLimit(std::uint64_t size) {
    rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

int WriteAllAt(int fd, std::string_view bytes, long long offset) {
    if (!WithinFileSizeLimit(static_cast<std::uint64_t>(offset) + bytes.size())) return EFBIG;
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;  // no progress: never loop for ever
        bytes.remove_prefix(static_cast<size_t>(written));
        offset += written;
    }
    return 0;
}

int ReadAllAt(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[64 * 1024];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        bytes.append(buffer, static_cast<size_t>(got));
        offset += got;
    }
}

void SyncFolder(const std::string& folder) {
    const FileHandle handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen()) ::fsync(handle.Get());
}

std::string RealPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool OnlyOwnerMayWrite(const struct stat& st, uid_t owner) {
    return st.st_uid == owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace dopas
