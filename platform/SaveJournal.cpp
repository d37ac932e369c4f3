#include "platform/SaveJournal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <dirent.h>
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

// A record is "<N>.save"; "<N>.part" while it is made where the file system
// has no files without a name. A copy kept for the user is
// "kept-<N>-<file name>".
constexpr std::string_view kRecordSuffix = ".save";
constexpr std::string_view kPartSuffix = ".part";
constexpr std::string_view kKeptPrefix = "kept-";
constexpr std::string_view kMagic = "dopas-save 2\n";

// How old an unlocked part must be before it counts as left by a making
// cut short.
constexpr auto kPartExpiry = std::chrono::hours(1);

// The longest name a kept copy takes from its file.
constexpr size_t kKeptNameLength = 200;

// What a record holds. After the header, the previous contents; after them,
// the new ones.
struct Record {
    FileIdentity identity;
    std::uint64_t previousSize = 0;
    std::uint64_t newSize = 0;
    long long savedAt = 0;
    std::string target;
    long long previousAt = 0;

    long long NewAt() const { return previousAt + static_cast<long long>(previousSize); }
};

std::string RecordHeader(const Record& record) {
    std::ostringstream header;
    const FileIdentity& id = record.identity;
    header << kMagic << id.device << ' ' << id.inode << ' ' << id.birthSeconds << ' ' << id.birthNanoseconds << ' '
           << (id.hasBirth ? 1 : 0) << ' ' << record.previousSize << ' ' << record.newSize << ' ' << record.savedAt
           << ' ' << record.target.size() << '\n'
           << record.target << '\n';
    return header.str();
}

// False when the open file is no complete record.
bool ReadRecord(int fd, Record& record) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    std::string head(static_cast<size_t>(std::min<off_t>(st.st_size, 256 + PATH_MAX)), '\0');
    if (::pread(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size())) return false;
    if (!head.starts_with(kMagic)) return false;
    const size_t lineEnd = head.find('\n', kMagic.size());
    if (lineEnd == std::string::npos) return false;
    std::istringstream numbers(head.substr(kMagic.size(), lineEnd - kMagic.size()));
    int hasBirth = 0;
    size_t pathSize = 0;
    FileIdentity& id = record.identity;
    if (!(numbers >> id.device >> id.inode >> id.birthSeconds >> id.birthNanoseconds >> hasBirth >>
          record.previousSize >> record.newSize >> record.savedAt >> pathSize))
        return false;
    id.hasBirth = hasBirth == 1;
    const size_t pathStart = lineEnd + 1;
    if (pathSize == 0 || pathStart + pathSize >= head.size() || head[pathStart + pathSize] != '\n') return false;
    record.target = head.substr(pathStart, pathSize);
    record.previousAt = static_cast<long long>(pathStart + pathSize + 1);
    return record.target.front() == '/' &&
           static_cast<std::uint64_t>(st.st_size) ==
               static_cast<std::uint64_t>(record.previousAt) + record.previousSize + record.newSize;
}

// mkdir -p with the user's own mode; 0 or errno. What the last folder is
// (a link, another user's) is for the caller to see.
int MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
    }
}

// The file at the record's path, opened with `flags` without following a
// link there. On failure `state` says what stands at the path instead.
FileHandle OpenTarget(const Record& record, int flags, InterruptedSave::State& state, int& error) {
    FileHandle file(::open(record.target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    error = file.IsOpen() ? 0 : errno;
    if (error == ENOENT || error == ENOTDIR)
        state = InterruptedSave::State::Missing;
    else if (error == ELOOP)
        state = InterruptedSave::State::Replaced;
    else if (error != 0)
        state = InterruptedSave::State::Unreadable;
    return file;
}

// How the open file `file` stands beside the record `fd`: the same file
// (device, inode, birth time) holding its previous or its new contents
// whole, or cut where the rewrite stopped, or anything else. A rewrite
// writes the new contents from the start and then cuts the file to their
// length, so a cut after k bytes leaves the first k bytes of the new
// contents followed by the previous ones from k on, and the file as long as
// the longer part.
InterruptedSave::State Judge(const Record& record, int fd, int file, int& error) {
    using State = InterruptedSave::State;
    error = 0;
    struct stat st {};
    FileIdentity now;
    if (::fstat(file, &st) != 0 || !IdentityOf(file, now)) {
        error = errno;
        return State::Unreadable;
    }
    if (!S_ISREG(st.st_mode) || !SameFile(now, record.identity)) return State::Replaced;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const auto same = [&](long long at, std::uint64_t from, std::uint64_t length) {
        int failed = 0;
        const std::uint64_t equal =
            CommonLength(file, static_cast<long long>(from), fd, at + static_cast<long long>(from), length, failed);
        if (failed != 0) error = failed;
        return error == 0 && equal == length;
    };
    if (size == record.previousSize && same(record.previousAt, 0, size)) return State::Whole;
    if (size == record.newSize && same(record.NewAt(), 0, size)) return State::Whole;
    if (error != 0) return State::Unreadable;
    int failed = 0;
    const std::uint64_t cut =
        CommonLength(file, 0, fd, record.NewAt(), std::min(size, record.newSize), failed);
    if (failed != 0) {
        error = failed;
        return State::Unreadable;
    }
    if (size == std::max(record.previousSize, cut) && same(record.previousAt, cut, size - cut)) return State::Torn;
    return error != 0 ? State::Unreadable : State::Changed;
}

// The record `name` in the open folder, locked with `lock` (LOCK_SH to read
// it, LOCK_EX to act on it) without waiting: not open when its save still
// runs, another process acts on it, or it is gone.
FileHandle OpenRecord(int folder, const std::string& name, int lock) {
    FileHandle record(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {}, listed {};
    if (!record.IsOpen() || ::fstat(record.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ::flock(record.Get(), lock | LOCK_NB) != 0)
        return {};
    // Removed or replaced since it was opened.
    if (::fstatat(folder, name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0 || listed.st_ino != st.st_ino ||
        listed.st_dev != st.st_dev)
        return {};
    return record;
}

std::string KeptName(const std::string& record, const std::string& target) {
    const std::string stem = record.substr(0, record.size() - kRecordSuffix.size());
    return std::string(kKeptPrefix) + stem + "-" + target.substr(target.rfind('/') + 1).substr(0, kKeptNameLength);
}

// Removes the record `name` from the open folder and flushes the folder.
int RemoveRecord(int folder, const std::string& name) {
    if (::unlinkat(folder, name.c_str(), 0) != 0) return errno;
    ::fsync(folder);
    return 0;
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

JournalFolder OpenJournalFolder(bool make) {
    JournalFolder folder;
    folder.path = SaveJournalFolder();
    if (folder.path.empty()) {
        folder.error = ENOENT;
        return folder;
    }
    if (make) folder.error = MakeFolders(folder.path);
    if (folder.error != 0) return folder;
    folder.handle = FileHandle(::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder.handle.IsOpen()) {
        folder.error = errno;
        if (::lstat(folder.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) folder.problem = JournalFolder::Problem::NotPrivate;
        return folder;
    }
    if (::fstat(folder.handle.Get(), &st) != 0) {
        folder.error = errno;
        folder.handle = FileHandle();
        return folder;
    }
    if (st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
        folder.problem = JournalFolder::Problem::NotPrivate;
        folder.handle = FileHandle();
        return folder;
    }
    folder.problem = JournalFolder::Problem::None;
    return folder;
}

PreviousContents::PreviousContents(const std::string& path, const std::string& target, int file,
                                   std::string_view replacement)
    : folder_(OpenJournalFolder(true)) {
    const auto refuse = [&](int error) {
        throw ESaveRefused(path, ESaveRefused::Why::CopyFolderUnusable, folder_.path, error);
    };
    if (folder_.problem == JournalFolder::Problem::NotPrivate)
        throw ESaveRefused(path, ESaveRefused::Why::CopyFolderNotPrivate, folder_.path);
    if (folder_.problem != JournalFolder::Problem::None) refuse(folder_.error);
    const int folder = folder_.handle.Get();

    Record record;
    struct stat st {};
    if (::fstat(file, &st) != 0 || !IdentityOf(file, record.identity)) refuse(errno);
    record.previousSize = static_cast<std::uint64_t>(st.st_size);
    record.newSize = replacement.size();
    record.savedAt = static_cast<long long>(std::time(nullptr));
    record.target = target;
    const std::string header = RecordHeader(record);
    previousAt_ = static_cast<long long>(header.size());
    previousSize_ = record.previousSize;

    NameSequence names;
    LockedNewFile made =
        CreateLockedFile(folder, 0600, [&names] { return names.Next() + std::string(kPartSuffix); });
    if (!made.file.IsOpen()) refuse(made.error);
    int error = WriteAllAt(made.file.Get(), header, 0);
    if (error == 0) error = CopyRange(file, 0, made.file.Get(), previousAt_, previousSize_);
    if (error == 0) error = WriteAllAt(made.file.Get(), replacement, previousAt_ + static_cast<long long>(previousSize_));
    if (error == 0 && ::fsync(made.file.Get()) != 0) error = errno;
    for (int attempt = 0; error == 0 && attempt < NameSequence::kNameAttempts; ++attempt) {
        name_ = names.Next() + std::string(kRecordSuffix);
        error = NameLockedFile(folder, made, name_);
        if (error != EEXIST) break;
        error = attempt + 1 < NameSequence::kNameAttempts ? 0 : EEXIST;
    }
    if (error != 0) {
        if (!made.name.empty()) ::unlinkat(folder, made.name.c_str(), 0);
        refuse(error);
    }
    ::fsync(folder);
    record_ = std::move(made.file);
}

int PreviousContents::PutBack(int file) const {
    if (const int error = CopyRange(record_.Get(), previousAt_, file, 0, previousSize_)) return error;
    if (::ftruncate(file, static_cast<off_t>(previousSize_)) != 0 || ::fsync(file) != 0) return errno;
    return 0;
}

void PreviousContents::Remove() {
    RemoveRecord(folder_.handle.Get(), name_);
    record_ = FileHandle();
}

SaveJournal::SaveJournal() : folder_(OpenJournalFolder(false)) {}

std::vector<InterruptedSave> SaveJournal::InterruptedSaves() const {
    std::vector<InterruptedSave> saves;
    if (folder_.problem != JournalFolder::Problem::None) return saves;
    // The listing reads from its own descriptor, closed with it.
    const int listed = ::dup(folder_.handle.Get());
    DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!listing) {
        if (listed >= 0) ::close(listed);
        return saves;
    }
    ::rewinddir(listing);  // the copy shares its position with the folder's handle
    while (const dirent* item = ::readdir(listing)) {
        const std::string name = item->d_name;
        if (!name.ends_with(kRecordSuffix)) continue;
        const FileHandle fd = OpenRecord(folder_.handle.Get(), name, LOCK_SH);
        Record record;
        if (!fd.IsOpen() || !ReadRecord(fd.Get(), record)) continue;
        InterruptedSave save;
        save.record = name;
        save.target = record.target;
        save.savedAt = static_cast<std::time_t>(record.savedAt);
        save.keptCopy = folder_.path + "/" + KeptName(name, record.target);
        const FileHandle file = OpenTarget(record, O_RDONLY, save.state, save.error);
        if (file.IsOpen()) save.state = Judge(record, fd.Get(), file.Get(), save.error);
        saves.push_back(save);
    }
    ::closedir(listing);
    std::sort(saves.begin(), saves.end(), [](const InterruptedSave& a, const InterruptedSave& b) {
        return a.savedAt != b.savedAt ? a.savedAt < b.savedAt : a.record < b.record;
    });
    return saves;
}

int SaveJournal::Restore(const InterruptedSave& save) const {
    if (folder_.problem != JournalFolder::Problem::None) return ENOENT;
    const FileHandle fd = OpenRecord(folder_.handle.Get(), save.record, LOCK_EX);
    if (!fd.IsOpen()) return EWOULDBLOCK;
    Record record;
    if (!ReadRecord(fd.Get(), record)) return ESTALE;
    InterruptedSave::State state = InterruptedSave::State::Torn;
    int error = 0;
    const FileHandle file = OpenTarget(record, O_RDWR, state, error);
    if (!file.IsOpen()) return state == InterruptedSave::State::Unreadable ? error : ESTALE;
    // Every save in place holds this lock from before its first write to
    // after its last.
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return errno;
    if (Judge(record, fd.Get(), file.Get(), error) != InterruptedSave::State::Torn) return error != 0 ? error : ESTALE;
    if ((error = CopyRange(fd.Get(), record.previousAt, file.Get(), 0, record.previousSize)) != 0) return error;
    if (::ftruncate(file.Get(), static_cast<off_t>(record.previousSize)) != 0 || ::fsync(file.Get()) != 0)
        return errno;
    return RemoveRecord(folder_.handle.Get(), save.record);
}

int SaveJournal::KeepCopy(const InterruptedSave& save) const {
    if (folder_.problem != JournalFolder::Problem::None) return ENOENT;
    const int folder = folder_.handle.Get();
    const FileHandle fd = OpenRecord(folder, save.record, LOCK_EX);
    if (!fd.IsOpen()) return EWOULDBLOCK;
    Record record;
    if (!ReadRecord(fd.Get(), record)) return ESTALE;
    NameSequence names;
    LockedNewFile copy = CreateLockedFile(folder, 0600, [&names] { return names.Next() + std::string(kPartSuffix); });
    if (!copy.file.IsOpen()) return copy.error;
    int error = CopyRange(fd.Get(), record.previousAt, copy.file.Get(), 0, record.previousSize);
    if (error == 0 && ::fsync(copy.file.Get()) != 0) error = errno;
    // Taken already: a copy kept by an earlier start cut short before it
    // removed the record.
    if (error == 0 && (error = NameLockedFile(folder, copy, KeptName(save.record, record.target))) == EEXIST) error = 0;
    if (!copy.name.empty() && copy.name.ends_with(kPartSuffix)) ::unlinkat(folder, copy.name.c_str(), 0);
    return error != 0 ? error : RemoveRecord(folder, save.record);
}

int SaveJournal::Forget(const InterruptedSave& save) const {
    if (folder_.problem != JournalFolder::Problem::None) return ENOENT;
    const FileHandle fd = OpenRecord(folder_.handle.Get(), save.record, LOCK_EX);
    return fd.IsOpen() ? RemoveRecord(folder_.handle.Get(), save.record) : EWOULDBLOCK;
}

void SaveJournal::RemoveExpired() const {
    if (folder_.problem != JournalFolder::Problem::None) return;
    const auto before = [](auto age) {
        const time_t limit = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
        return [limit](const struct stat& st) { return st.st_mtime <= limit; };
    };
    LeftoverRule kept;
    kept.named = [](std::string_view name) { return name.starts_with(kKeptPrefix); };
    kept.old = before(std::chrono::hours(24 * kKeptCopyDays));
    LeftoverRule parts;
    parts.named = [](std::string_view name) { return name.ends_with(kPartSuffix); };
    parts.old = before(kPartExpiry);
    if (RemoveLeftovers(folder_.handle.Get(), kept) | RemoveLeftovers(folder_.handle.Get(), parts))
        ::fsync(folder_.handle.Get());
}

}  // namespace dopas
