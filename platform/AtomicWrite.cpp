#include "platform/AtomicWrite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "platform/LeftoverFiles.h"
#include "platform/SaveJournal.h"

namespace dopas {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Closes the descriptor now so that a failing close is seen; 0 or errno.
int CloseNow(FileHandle& file) { return ::close(file.Release()) == 0 ? 0 : errno; }

// The folder that holds a file ("" for the current one), with its slash.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The hops a chain of symbolic links may take, as the system allows.
constexpr int kMaxLinkHops = 40;

// The file a path names, following symbolic links, so that saving through
// a link writes the file it points to instead of replacing the link. When
// the last link of the chain dangles, the path it names is the file to
// create, as a plain write through the link would. Throws EFCreateError
// (ELOOP) for a chain that never ends.
std::string ResolvedTarget(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    struct stat end {};
    if (::stat(path.c_str(), &end) == 0) {
        const std::string resolved = RealPath(path);
        return resolved.empty() ? path : resolved;
    }
    if (errno == ELOOP) throw EFCreateError(path, SystemReason(ELOOP));

    // A dangling link: follow the chain by hand to the name that is missing.
    // A relative link is read from the folder that holds the link.
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0) throw EFCreateError(path, SystemReason(errno));
        if (static_cast<size_t>(length) == sizeof buffer) throw EFCreateError(path, SystemReason(ENAMETOOLONG));
        const std::string contents(buffer, static_cast<size_t>(length));
        if (contents.empty()) throw EFCreateError(path, SystemReason(ENOENT));
        current = contents.front() == '/' ? contents : FolderOf(current) + contents;
    }
    throw EFCreateError(path, SystemReason(ELOOP));
}

// Magic numbers of file systems that write a changed block anew elsewhere
// (copy on write): overwriting a file there needs free room even where the
// file already has its blocks, so room reserved beforehand does not cover a
// rewrite.
constexpr unsigned long kBtrfsMagic = 0x9123683EUL;
constexpr unsigned long kBcachefsMagic = 0xCA451A4EUL;

bool CopiesOnWrite(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == kBtrfsMagic || type == kBcachefsMagic;
}

// Rewrites the file itself. Its old contents must survive a failure, so
// nothing is written before the disk has given room for all of the new
// contents: blocks for the whole new length (holes of the old file
// included) are reserved without changing the file's size or contents
// (fallocate with FALLOC_FL_KEEP_SIZE; posix_fallocate is not used, as it
// grows the file, and where the file system cannot reserve, the C library
// emulates it by writing to the file). Then the old contents are put aside
// (SaveJournal), the new bytes written from the start and the file cut to
// their length. A file system that cannot reserve room, or that copies on
// write, gets no rewrite: the save is refused instead, the file left alone.
void WriteInPlace(const std::string& path, const std::string& target, std::string_view bytes) {
    std::string whyNot;
    FileHandle file = OpenOrdinaryFile(target, O_RDWR, whyNot);
    if (!file.IsOpen()) throw EFCreateError(path, whyNot);
    if (CopiesOnWrite(file.Get())) throw EFCreateError(path, SystemReason(EOPNOTSUPP));
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) throw EFCreateError(path, SystemReason(errno));

    const auto size = static_cast<off_t>(bytes.size());
    if (size > 0) {
        int reserved;
        do reserved = ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, size);
        while (reserved != 0 && errno == EINTR);
        if (reserved != 0) throw EFCreateError(path, SystemReason(errno));
    }
    std::string previous;
    if (const int error = ReadAllAt(file.Get(), previous)) throw EFCreateError(path, SystemReason(error));

    SaveJournal journal(path, target, st, previous, bytes);
    int error = WriteAllAt(file.Get(), bytes, 0);
    if (error == 0 && ::ftruncate(file.Get(), size) != 0) error = errno;
    if (error == 0 && ::fsync(file.Get()) != 0) error = errno;
    if (error != 0) {
        // Puts the previous bytes back at once; should that fail too, the
        // journal stays for the next attempt.
        if (WriteAllAt(file.Get(), previous, 0) == 0 &&
            ::ftruncate(file.Get(), static_cast<off_t>(previous.size())) == 0 && ::fsync(file.Get()) == 0)
            journal.Discard();
        throw EFCreateError(path, SystemReason(error));
    }
    journal.Discard();
    if (const int closeError = CloseNow(file)) throw EFCreateError(path, SystemReason(closeError));
}

// Why an existing file must be rewritten in place, known before anything is
// written: a replacement would cut its further hard links off, or cannot be
// renamed over another user's file in a sticky folder.
bool MustRewriteInPlace(const struct stat& file, const std::string& folder) {
    if (file.st_nlink > 1) return true;
    struct stat holder {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &holder) != 0) return false;
    const uid_t user = ::geteuid();
    return (holder.st_mode & S_ISVTX) && user != 0 && file.st_uid != user && holder.st_uid != user;
}

// The names of a file's extended attributes; false when they cannot be
// listed (a file system without them has none).
bool AttributeNames(const std::function<ssize_t(char*, size_t)>& list, std::set<std::string>& names) {
    names.clear();
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        std::string buffer(static_cast<size_t>(size), '\0');
        const ssize_t got = list(buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == ERANGE) continue;  // grew in between
            return false;
        }
        for (size_t at = 0; at < static_cast<size_t>(got);) {
            const std::string name(buffer.c_str() + at);
            if (!name.empty()) names.insert(name);
            at += name.size() + 1;
        }
        return true;
    }
}

bool AttributeValue(const std::function<ssize_t(void*, size_t)>& get, std::string& value) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return false;
        value.assign(static_cast<size_t>(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

// Gives the new file `fd` the extended attributes of `target` (its ACL among
// them) and no others; false when one cannot be read or set.
bool CopyAttributes(const std::string& target, int fd) {
    std::set<std::string> wanted, present;
    if (!AttributeNames([&](char* list, size_t size) { return ::listxattr(target.c_str(), list, size); }, wanted) ||
        !AttributeNames([&](char* list, size_t size) { return ::flistxattr(fd, list, size); }, present))
        return false;
    for (const std::string& name : present)
        if (!wanted.contains(name) && ::fremovexattr(fd, name.c_str()) != 0) return false;
    for (const std::string& name : wanted) {
        std::string value, current;
        if (!AttributeValue([&](void* v, size_t s) { return ::getxattr(target.c_str(), name.c_str(), v, s); }, value))
            return false;
        if (present.contains(name) &&
            AttributeValue([&](void* v, size_t s) { return ::fgetxattr(fd, name.c_str(), v, s); }, current) &&
            current == value)
            continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

// Gives the replacement what the file it replaces has: owner and group
// first (a change of owner clears setuid and setgid), then its extended
// attributes and last its mode bits. False when any of them cannot be kept
// (a user may not give a file away, nor set a group they are not in).
bool KeepAttributes(int fd, const std::string& target, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (!CopyAttributes(target, fd)) return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    // The system drops a setgid bit it will not grant without an error.
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Magic numbers of file systems shared over a network or run by a user
// program (FUSE), where a lock may not be seen by every writer.
constexpr unsigned long kSharedFileSystems[] = {
    0x6969UL,      // NFS
    0x517BUL,      // SMB
    0xFF534D42UL,  // CIFS
    0xFE534D42UL,  // SMB2
    0x65735546UL,  // FUSE
    0x00C36400UL,  // Ceph
    0x01021997UL,  // 9P
    0x47504653UL,  // GPFS
    0x0BD00BD0UL,  // Lustre
};

// True for a file system of this machine's own, where every lock is seen.
bool IsLocalFileSystem(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(std::begin(kSharedFileSystems), std::end(kSharedFileSystems), type) ==
           std::end(kSharedFileSystems);
}

// Names ".dopas-N.tmp" of this program's temporary files.
constexpr std::string_view kTemporaryPrefix = ".dopas-";
constexpr std::string_view kTemporarySuffix = ".tmp";

bool IsTemporaryName(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
    const std::string_view digits =
        name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
    return !digits.empty() && digits.size() <= 20 &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes from `folder` the temporary files that saves of this program left
// there when they were killed: files named ".dopas-N.tmp" (N digits) of the
// user's own, with a single link, and locked by no save in progress (every
// save holds a lock on its file from its making to its renaming). On a file
// system shared over a network or run in user space (NFS, SMB, FUSE...),
// where another machine's lock may go unseen, they must also be unchanged
// for kStaleTemporaryMinutes. Anything else is left alone.
constexpr int kStaleTemporaryMinutes = 10;

void RemoveStaleTemporaryFiles(const std::string& folder) {
    const FileHandle folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderHandle.IsOpen()) return;
    // Where every save's lock is seen, an unlocked file is no save's; else
    // it must also have been left alone for a while.
    const auto staleBefore = IsLocalFileSystem(folderHandle.Get())
                                 ? std::chrono::system_clock::now()
                                 : std::chrono::system_clock::now() - std::chrono::minutes(kStaleTemporaryMinutes);
    const time_t staleTime = std::chrono::system_clock::to_time_t(staleBefore);
    LeftoverRule rule;
    rule.named = IsTemporaryName;
    // The umask may have left a temporary file writable only: it is opened
    // for writing then.
    rule.openWriteOnly = true;
    rule.old = [staleTime](const struct stat& st) { return st.st_nlink == 1 && st.st_mtime <= staleTime; };
    RemoveLeftovers(folderHandle.Get(), rule);
}

// The new contents on their way to the target: a file of no name in the
// target's folder (O_TMPFILE), named only to be renamed over the target;
// where the file system has no such files, a named file. Locked (flock) for
// as long as it lives, so that no other save takes it for a left-over. A
// named file is removed again unless it was renamed over the target.
class NewFile {
public:
    explicit NewFile(const std::string& folder) : folder_(folder) {
        // 0666 lets the umask set the bits of a new file, as creating the
        // target itself would.
        file_ = FileHandle(
            ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (!file_.IsOpen() && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            file_ = FileHandle(CreateNamed(O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC));
        } else if (file_.IsOpen()) {
            ::flock(file_.Get(), LOCK_EX);
        }
        if (!file_.IsOpen()) {
            error_ = errno;
            Forget();
        }
    }
    ~NewFile() {
        file_ = FileHandle();
        Forget();
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool IsOpen() const { return file_.IsOpen(); }
    int Fd() const { return file_.Get(); }
    // Why the file could not be created.
    int Error() const { return error_; }

    // Flushes to the disk, names the file if it has no name, renames it
    // over the target and flushes the folder; 0 or errno.
    int Commit(const std::string& target) {
        if (::fsync(file_.Get()) != 0) return errno;
        if (path_.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
            int linked = -1;
            for (int attempt = 0; attempt < NameSequence::kNameAttempts && linked != 0; ++attempt) {
                path_ = NextName();
                linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW);
                if (linked != 0 && errno == ENOENT)  // no /proc: the call that needs privilege
                    linked = ::linkat(file_.Get(), "", AT_FDCWD, path_.c_str(), AT_EMPTY_PATH);
                if (linked != 0 && errno != EEXIST) break;
            }
            if (linked != 0) {
                const int error = errno;
                path_.clear();
                return error;
            }
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        path_.clear();
        SyncFolder(folder_);
        return CloseNow(file_);
    }

private:
    std::string NextName() {
        return folder_ + std::string(kTemporaryPrefix) + names_.Next() + std::string(kTemporarySuffix);
    }

    // A new named file, locked. Another save may take it for a left-over
    // in the instant before the lock and remove it: then it is made anew.
    int CreateNamed(int flags) {
        for (int attempt = 0; attempt < NameSequence::kNameAttempts; ++attempt) {
            path_ = NextName();
            FileHandle file(::open(path_.c_str(), flags, 0666));
            if (!file.IsOpen() && errno == EEXIST) continue;
            if (!file.IsOpen()) break;
            struct stat st {};
            if (::flock(file.Get(), LOCK_EX) == 0 && ::fstat(file.Get(), &st) == 0 && st.st_nlink > 0)
                return file.Release();
        }
        path_.clear();
        return -1;
    }

    void Forget() {
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
    }

    std::string folder_;
    std::string path_;  // the file's name while it has one
    FileHandle file_;
    int error_ = 0;
    NameSequence names_;
};

}  // namespace

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    WriteBytes(path, Utf8LinesToCp1250(lines));
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    RestoreInterruptedSaves();
    const std::string target = ResolvedTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) throw EFCreateError(path, SystemReason(errno));
    if (exists) {
        // Only an ordinary file is written: a FIFO or device is never opened,
        // so that a save can never wait on one.
        if (const char* reason = NotOrdinaryReason(existing.st_mode)) throw EFCreateError(path, reason);
        // Replacing would succeed in a writable directory; refuse a file
        // that the user may not write, as writing it in place would.
        if (::access(target.c_str(), W_OK) != 0) throw EFCreateError(path, SystemReason(errno));
    }
    if (!WithinFileSizeLimit(bytes.size())) throw EFCreateError(path, SystemReason(EFBIG));

    const std::string folder = FolderOf(target);
    if (exists && MustRewriteInPlace(existing, folder)) {
        WriteInPlace(path, target, bytes);
        return;
    }
    RemoveStaleTemporaryFiles(folder.empty() ? "." : folder);
    NewFile replacement(folder);
    if (!replacement.IsOpen()) {
        const int error = replacement.Error();
        if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
            WriteInPlace(path, target, bytes);
            return;
        }
        throw EFCreateError(path, SystemReason(error));
    }
    if (const int error = WriteAllAt(replacement.Fd(), bytes, 0)) throw EFCreateError(path, SystemReason(error));
    if (exists && !KeepAttributes(replacement.Fd(), target, existing)) {
        WriteInPlace(path, target, bytes);
        return;
    }
    if (const int error = replacement.Commit(target)) {
        // A folder rule that forbids the rename (a sticky folder): the file
        // itself may still be written.
        if (exists && error == EPERM) {
            WriteInPlace(path, target, bytes);
            return;
        }
        throw EFCreateError(path, SystemReason(error));
    }
}

void PrepareSaves() {
    std::signal(SIGXFSZ, SIG_IGN);
    RestoreInterruptedSaves();
}

}  // namespace dopas
