#include "platform/LeftoverFiles.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dopas {

NameSequence::NameSequence()
    : seed_(static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            static_cast<unsigned long long>(::getpid())) {}

std::string NameSequence::Next() {
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return std::to_string(seed_ >> 16);
}

LockedNewFile CreateLockedFile(int folder, mode_t mode, const std::function<std::string()>& nextName) {
    LockedNewFile made;
    made.file = FileHandle(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (made.file.IsOpen()) {
        ::flock(made.file.Get(), LOCK_EX);  // no other process can reach it yet
        return made;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        made.error = errno;
        return made;
    }
    for (int attempt = 0; attempt < NameSequence::kNameAttempts; ++attempt) {
        made.name = nextName();
        made.file = FileHandle(::openat(folder, made.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!made.file.IsOpen() && errno == EEXIST) continue;
        if (!made.file.IsOpen()) break;
        // Another save may have taken it for a left-over in the instant
        // before the lock and removed it: then it is made anew.
        struct stat st {};
        if (::flock(made.file.Get(), LOCK_EX) == 0 && ::fstat(made.file.Get(), &st) == 0 && st.st_nlink > 0)
            return made;
    }
    made.error = made.file.IsOpen() ? EEXIST : errno;
    made.file = FileHandle();
    made.name.clear();
    return made;
}

int NameLockedFile(int folder, LockedNewFile& file, const std::string& name) {
    if (file.name.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.file.Get());
        if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno != ENOENT) return errno;
            // No /proc: the call that needs privilege.
            if (::linkat(file.file.Get(), "", folder, name.c_str(), AT_EMPTY_PATH) != 0) return errno;
        }
    } else {
        if (::linkat(folder, file.name.c_str(), folder, name.c_str(), 0) != 0) return errno;
        ::unlinkat(folder, file.name.c_str(), 0);
    }
    file.name = name;
    return 0;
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
    // The copy shares its position with `folder`: start from the top, as a
    // listing made before may have left it at the end.
    ::rewinddir(listing);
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
