#include "platform/FileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AtomicWrite.h"
#include "platform/Errors.h"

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

FileHandle OpenOrdinaryFile(const std::string& path, int flags, std::string& whyNot) {
    FileHandle file(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0) {
        whyNot = std::strerror(errno);
        return {};
    }
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) {
        whyNot = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotARegularFile;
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

}  // namespace dopas
