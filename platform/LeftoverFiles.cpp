#include "platform/LeftoverFiles.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileHandle.h"

namespace dopas {

NameSequence::NameSequence()
    : seed_(static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            static_cast<unsigned long long>(::getpid())) {}

std::string NameSequence::Next() {
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return std::to_string(seed_ >> 16);
}

bool RemoveLeftovers(int folder, const LeftoverRule& rule) {
    // The listing reads from its own descriptor, closed with it.
    const int listed = ::dup(folder);
    if (listed < 0) return false;
    DIR* listing = ::fdopendir(listed);
    if (!listing) {
        ::close(listed);
        return false;
    }
    bool removed = false;
    while (const dirent* item = ::readdir(listing)) {
        const std::string_view name = item->d_name;
        if (!rule.named(name)) continue;
        FileHandle file(::openat(folder, item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file.IsOpen() && errno == EACCES && rule.openWriteOnly)
            file = FileHandle(::openat(folder, item->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {}, again {};
        if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            (rule.old && !rule.old(st)))
            continue;
        // Held by a save in progress.
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Removed or replaced since it was listed.
        if (::fstatat(folder, item->d_name, &again, AT_SYMLINK_NOFOLLOW) != 0 || again.st_ino != st.st_ino ||
            again.st_dev != st.st_dev)
            continue;
        if (rule.served && !rule.served(file.Get(), name)) continue;
        if (::unlinkat(folder, item->d_name, 0) == 0) removed = true;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace dopas
