#include "platform/SaveJournal.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

#include "platform/AtomicWrite.h"
#include "platform/Errors.h"

namespace dopas {

namespace {

// A journal is "<N>.save" once complete; "<N>.part" while being written.
constexpr const char* kJournalSuffix = ".save";
constexpr const char* kPartSuffix = ".part";
constexpr const char* kJournalMagic = "dopas-save 1\n";

// FNV-1a: tells the new contents from a rewrite cut short without keeping
// them; an accidental match would only keep a torn file as it is.
std::uint64_t ContentHash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// mkdir -p with the user's own mode; 0 or errno.
int MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// What a journal holds.
struct JournalEntry {
    dev_t device = 0;
    ino_t inode = 0;
    std::uint64_t newSize = 0;
    std::uint64_t newHash = 0;
    std::string target;
    std::string previous;
};

std::string JournalBytes(const JournalEntry& entry) {
    std::ostringstream header;
    header << kJournalMagic << static_cast<unsigned long long>(entry.device) << ' '
           << static_cast<unsigned long long>(entry.inode) << ' ' << entry.previous.size() << ' ' << entry.newSize
           << ' ' << entry.newHash << ' ' << entry.target.size() << '\n'
           << entry.target << '\n';
    return header.str() + entry.previous;
}

// False when the bytes are no complete journal.
bool ParseJournal(const std::string& bytes, JournalEntry& entry) {
    if (!bytes.starts_with(kJournalMagic)) return false;
    std::istringstream in(bytes.substr(std::strlen(kJournalMagic), 200));
    unsigned long long device = 0, inode = 0, previousSize = 0, newSize = 0, newHash = 0, pathSize = 0;
    if (!(in >> device >> inode >> previousSize >> newSize >> newHash >> pathSize)) return false;
    const size_t lineEnd = bytes.find('\n', std::strlen(kJournalMagic));
    if (lineEnd == std::string::npos) return false;
    const size_t pathStart = lineEnd + 1;
    if (pathSize > bytes.size() || pathStart + pathSize + 1 + previousSize != bytes.size()) return false;
    entry.device = static_cast<dev_t>(device);
    entry.inode = static_cast<ino_t>(inode);
    entry.newSize = newSize;
    entry.newHash = newHash;
    entry.target = bytes.substr(pathStart, pathSize);
    entry.previous = bytes.substr(pathStart + pathSize + 1);
    return !entry.target.empty();
}

// Brings the file a journal describes back to its previous contents when
// its rewrite was cut short. True when the journal has served (restored,
// never needed, or its file is gone or replaced); false to keep it.
bool Restore(const JournalEntry& entry) {
    struct stat st {};
    if (::stat(entry.target.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    if (st.st_dev != entry.device || st.st_ino != entry.inode || !S_ISREG(st.st_mode)) return true;
    std::string whyNot;
    const FileHandle file = OpenOrdinaryFile(entry.target, O_RDWR, whyNot);
    if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0) return false;
    if (st.st_dev != entry.device || st.st_ino != entry.inode) return true;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size == entry.previous.size() || size == entry.newSize) {
        std::string now;
        if (ReadAllAt(file.Get(), now) != 0) return false;
        if (now == entry.previous) return true;
        if (now.size() == entry.newSize && ContentHash(now) == entry.newHash) return true;
    }
    return WriteAllAt(file.Get(), entry.previous, 0) == 0 &&
           ::ftruncate(file.Get(), static_cast<off_t>(entry.previous.size())) == 0 && ::fsync(file.Get()) == 0;
}

}  // namespace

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

std::string SaveJournalFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/dopas/saves";
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && variable[0] == '/') {
        home = variable;
    } else if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
        home = user->pw_dir;
    } else {
        return {};
    }
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return (home == "/" ? "" : home) + "/.local/state/dopas/saves";
}

SaveJournal::SaveJournal(const std::string& path, const std::string& target, const struct stat& file,
                         std::string_view previous, std::string_view replacement)
    : folder_(SaveJournalFolder()) {
    const auto refuse = [&](int error) {
        throw EFCreateError(path, std::string(kNoJournalReason) + " \"" + folder_ + "\" (" + std::strerror(error) +
                                      ")");
    };
    if (folder_.empty()) refuse(ENOENT);
    if (const int error = MakeFolders(folder_)) refuse(error);

    JournalEntry entry;
    entry.device = file.st_dev;
    entry.inode = file.st_ino;
    entry.newSize = replacement.size();
    entry.newHash = ContentHash(replacement);
    // An absolute path, so that a restore from another current folder finds
    // the file.
    const std::unique_ptr<char, decltype(&std::free)> absolute(::realpath(target.c_str(), nullptr), &std::free);
    if (!absolute) throw EFCreateError(path, std::strerror(errno));
    entry.target = absolute.get();
    entry.previous = previous;
    const std::string bytes = JournalBytes(entry);

    unsigned long long seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count()) ^ static_cast<unsigned long long>(::getpid());
    std::string part;
    for (int attempt = 0; attempt < 100 && !lock_.IsOpen(); ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::string stem = folder_ + "/" + std::to_string(seed >> 16);
        part = stem + kPartSuffix;
        name_ = stem + kJournalSuffix;
        lock_ = FileHandle(::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!lock_.IsOpen() && errno != EEXIST) break;
    }
    if (!lock_.IsOpen()) refuse(errno);
    const auto fail = [&](int error) {
        ::unlink(part.c_str());
        lock_ = FileHandle();
        refuse(error);
    };
    if (::flock(lock_.Get(), LOCK_EX) != 0) fail(errno);
    if (const int error = WriteAllAt(lock_.Get(), bytes, 0)) fail(error);
    if (::fsync(lock_.Get()) != 0) fail(errno);
    if (::rename(part.c_str(), name_.c_str()) != 0) fail(errno);
    SyncFolder(folder_);
}

void SaveJournal::Discard() {
    ::unlink(name_.c_str());
    SyncFolder(folder_);
    lock_ = FileHandle();
}

void RestoreInterruptedSaves() {
    const std::string folder = SaveJournalFolder();
    if (folder.empty()) return;
    const FileHandle folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderHandle.IsOpen()) return;
    DIR* listing = ::fdopendir(::dup(folderHandle.Get()));
    if (!listing) return;
    bool removed = false;
    while (const dirent* item = ::readdir(listing)) {
        const std::string name = item->d_name;
        const bool complete = EndsWith(name, kJournalSuffix);
        if (!complete && !EndsWith(name, kPartSuffix)) continue;
        const FileHandle journal(
            ::openat(folderHandle.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {}, again {};
        if (!journal.IsOpen() || ::fstat(journal.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // Held by a save in progress.
        if (::flock(journal.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Removed or replaced since it was listed.
        if (::fstatat(folderHandle.Get(), name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
            again.st_ino != st.st_ino || again.st_dev != st.st_dev)
            continue;
        bool served = true;  // a part never finished: its save had not touched the file
        if (complete) {
            std::string bytes;
            JournalEntry entry;
            if (ReadAllAt(journal.Get(), bytes) != 0) continue;
            served = !ParseJournal(bytes, entry) || Restore(entry);
        }
        if (served && ::unlinkat(folderHandle.Get(), name.c_str(), 0) == 0) removed = true;
    }
    ::closedir(listing);
    if (removed) ::fsync(folderHandle.Get());
}

}  // namespace dopas
