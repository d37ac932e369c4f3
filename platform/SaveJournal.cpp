#include "platform/SaveJournal.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/LeftoverFiles.h"
#include "platform/UserFolder.h"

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

bool EndsWith(std::string_view text, std::string_view suffix) {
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

std::string SaveJournalFolder() {
    const auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto passwordHome = []() -> std::string {
        const passwd* user = ::getpwuid(::geteuid());
        return user && user->pw_dir ? user->pw_dir : "";
    };
    const std::string state = UserFolder(variable("XDG_STATE_HOME"), variable("HOME"), passwordHome, ".local/state");
    return state.empty() ? std::string() : state + "/dopas/saves";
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
    entry.target = RealPath(target);
    if (entry.target.empty()) throw EFCreateError(path, std::strerror(errno));
    entry.previous = previous;
    const std::string bytes = JournalBytes(entry);

    NameSequence names;
    std::string part;
    for (int attempt = 0; attempt < NameSequence::kNameAttempts && !lock_.IsOpen(); ++attempt) {
        const std::string stem = folder_ + "/" + names.Next();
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
    LeftoverRule rule;
    rule.named = [](std::string_view name) {
        return EndsWith(name, kJournalSuffix) || EndsWith(name, kPartSuffix);
    };
    rule.served = [](int journal, std::string_view name) {
        // A part never finished: its save had not touched the file.
        if (!EndsWith(name, kJournalSuffix)) return true;
        std::string bytes;
        JournalEntry entry;
        if (ReadAllAt(journal, bytes) != 0) return false;
        return !ParseJournal(bytes, entry) || Restore(entry);
    };
    if (RemoveLeftovers(folderHandle.Get(), rule)) ::fsync(folderHandle.Get());
}

}  // namespace dopas
