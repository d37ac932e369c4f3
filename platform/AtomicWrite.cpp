#include "platform/AtomicWrite.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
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

// The hops a chain of symbolic links may take, as the system allows.
constexpr int kMaxLinkHops = 40;

// Where a save goes: the file at the end of the path's links.
struct Target {
    std::string folder;  // the folder that holds it, links resolved
    std::string name;    // its name there
    std::string path;    // both together
    bool exists = false;
    struct stat st {};   // its status when it exists
};

// Whether the kernel, with protected_symlinks on, follows the link `link`
// that lies in the folder `folder`: in a sticky folder that everyone may
// write, only a link of the user's own or of the folder's owner, so that no
// other user can steer a save through a link planted there.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool everyonesSticky = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !everyonesSticky || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The names of a path, last first.
void PushNames(std::string_view path, std::vector<std::string>& names) {
    while (!path.empty()) {
        const size_t slash = path.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!name.empty() && name != ".") names.emplace_back(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    }
}

// The file a path names, its links followed one by one as the kernel
// follows them (MayFollow), so that saving through a link writes the file it
// points to instead of replacing the link. When the last link dangles, the
// name it gives is the file to create, as a plain write through the link
// would. Throws EFCreateError with the kernel's reason: EACCES for a link
// it would not follow, ELOOP for a chain that never ends.
Target FindTarget(const std::string& path) {
    const auto fail = [&path](int error) { throw EFCreateError(path, SystemReason(error)); };
    if (path.empty()) fail(ENOENT);
    std::string done;  // the folders passed, links resolved; "" for the root
    if (path.front() != '/') {
        char current[PATH_MAX];
        if (!::getcwd(current, sizeof current)) fail(errno);
        done = current;
        if (done == "/") done.clear();
    }
    std::vector<std::string> rest;  // the names still to go, last first
    PushNames(path, rest);
    Target target;
    for (int hops = 0; !rest.empty();) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        if (name == "..") {
            done.erase(std::min(done.size(), done.rfind('/')));
            continue;
        }
        const std::string next = done + "/" + name;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno != ENOENT || !rest.empty()) fail(errno);
            if (path.back() == '/') fail(EISDIR);  // as open(O_CREAT) says for "name/"
            target.folder = done.empty() ? "/" : done;
            target.name = name;
            target.path = next;
            return target;  // a new file
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        struct stat holder {};
        if (++hops > kMaxLinkHops) fail(ELOOP);
        if (::stat(done.empty() ? "/" : done.c_str(), &holder) != 0) fail(errno);
        if (!MayFollow(st, holder)) fail(EACCES);
        char contents[PATH_MAX];
        const ssize_t length = ::readlink(next.c_str(), contents, sizeof contents);
        if (length < 0) fail(errno);
        if (length == 0) fail(ENOENT);
        if (static_cast<size_t>(length) == sizeof contents) fail(ENAMETOOLONG);
        if (contents[0] == '/') done.clear();
        PushNames(std::string_view(contents, static_cast<size_t>(length)), rest);
    }
    target.path = done.empty() ? "/" : done;
    const size_t slash = target.path.rfind('/');
    target.folder = slash == 0 ? "/" : target.path.substr(0, slash);
    target.name = target.path.substr(slash + 1);
    if (::lstat(target.path.c_str(), &target.st) != 0) fail(errno);
    target.exists = true;
    if (path.back() == '/' && !S_ISDIR(target.st.st_mode)) fail(ENOTDIR);
    return target;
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

// The security label, which the system's policy gives every new file of a
// folder: neither copied nor compared.
constexpr std::string_view kSecurityLabel = "security.selinux";

std::set<std::string> AttributesOf(const std::string& path, bool& listed) {
    std::set<std::string> names;
    listed = AttributeNames([&](char* list, size_t size) { return ::listxattr(path.c_str(), list, size); }, names);
    names.erase(std::string(kSecurityLabel));
    return names;
}

// Whether a user who is not root may give a new file of their own the
// attribute `name`: their own (user.*) and the ACLs.
bool UserMaySet(std::string_view name) {
    return name.starts_with("user.") || name == "system.posix_acl_access" || name == "system.posix_acl_default";
}

// Gives the new file `fd` the extended attributes of `target` (its ACL among
// them) and no others; 0 or errno.
int CopyAttributes(const std::string& target, int fd) {
    bool listed = false;
    const std::set<std::string> wanted = AttributesOf(target, listed);
    std::set<std::string> present;
    if (!listed ||
        !AttributeNames([&](char* list, size_t size) { return ::flistxattr(fd, list, size); }, present))
        return errno;
    present.erase(std::string(kSecurityLabel));
    for (const std::string& name : present)
        if (!wanted.contains(name) && ::fremovexattr(fd, name.c_str()) != 0) return errno;
    for (const std::string& name : wanted) {
        std::string value, current;
        if (!AttributeValue([&](void* v, size_t s) { return ::getxattr(target.c_str(), name.c_str(), v, s); }, value))
            return errno;
        if (present.contains(name) &&
            AttributeValue([&](void* v, size_t s) { return ::fgetxattr(fd, name.c_str(), v, s); }, current) &&
            current == value)
            continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return errno;
    }
    return 0;
}

// Gives the replacement what the file it replaces has: owner and group
// first (a change of owner clears setuid and setgid), then its extended
// attributes and last its mode bits; 0 or errno.
int KeepAttributes(int fd, const std::string& target, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno;
    if (const int error = CopyAttributes(target, fd)) return error;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return errno;
    // The system drops a setgid bit it will not grant without an error.
    if (::fstat(fd, &now) != 0) return errno;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777)
               ? 0
               : EPERM;
}

bool InUsersGroups(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

enum class SaveMethod { Replace, RewriteInPlace };

// The one decision of a save, taken before anything is written: a new file
// can replace the old one only where it can keep all that a plain write of
// the old one keeps. Otherwise the file is rewritten in place.
SaveMethod ChooseSaveMethod(const Target& target) {
    if (!target.exists) return SaveMethod::Replace;
    const struct stat& file = target.st;
    // Its other names would keep the previous contents.
    if (file.st_nlink > 1) return SaveMethod::RewriteInPlace;
    // No new file can be made in the folder (nor, in a sticky one, another
    // user's file be replaced: see below).
    if (::faccessat(AT_FDCWD, target.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return SaveMethod::RewriteInPlace;
    // Root may give a new file any owner, group and attribute.
    if (::geteuid() == 0) return SaveMethod::Replace;
    if (file.st_uid != ::geteuid() || !InUsersGroups(file.st_gid)) return SaveMethod::RewriteInPlace;
    bool listed = false;
    const std::set<std::string> attributes = AttributesOf(target.path, listed);
    if (!listed || !std::all_of(attributes.begin(), attributes.end(), UserMaySet)) return SaveMethod::RewriteInPlace;
    return SaveMethod::Replace;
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
// (PreviousContents), the new bytes written from the start and the file cut
// to their length. The file is locked from the first step to the last, so
// that two saves, or a save and a restore, never write it at once.
void RewriteInPlace(const std::string& path, const Target& target, std::string_view bytes) {
    std::string whyNot;
    FileHandle file = OpenOrdinaryFile(target.path, O_RDWR | O_NOFOLLOW, whyNot);
    if (!file.IsOpen()) throw EFCreateError(path, whyNot);
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) throw ESaveRefused(path, ESaveRefused::Why::Busy);
        throw EFCreateError(path, SystemReason(errno));
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) throw EFCreateError(path, SystemReason(errno));
    if (static_cast<std::uint64_t>(st.st_size) > kInPlaceCeiling || bytes.size() > kInPlaceCeiling)
        throw ESaveRefused(path, ESaveRefused::Why::TooLargeInPlace);
    if (CopiesOnWrite(file.Get())) throw EFCreateError(path, SystemReason(EOPNOTSUPP));
    const auto size = static_cast<off_t>(bytes.size());
    if (size > 0) {
        int reserved;
        do reserved = ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, size);
        while (reserved != 0 && errno == EINTR);
        if (reserved != 0) throw EFCreateError(path, SystemReason(errno));
    }

    PreviousContents previous(path, target.path, file.Get(), bytes);
    int error = WriteAllAt(file.Get(), bytes, 0);
    if (error == 0 && ::ftruncate(file.Get(), size) != 0) error = errno;
    if (error == 0 && ::fsync(file.Get()) != 0) error = errno;
    if (error != 0) {
        // Puts the previous bytes back at once; should that fail too, the
        // record stays for the window's next start.
        if (previous.PutBack(file.Get()) == 0) previous.Remove();
        throw EFCreateError(path, SystemReason(error));
    }
    previous.Remove();
    if (const int closeError = CloseNow(file)) throw EFCreateError(path, SystemReason(closeError));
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

// Names ".dopas-N.tmp" of this program's temporary files. Once complete, a
// temporary file's N is its tag (TagOf), which a file of that name that
// this program did not make would have only by a deliberate choice.
constexpr std::string_view kTemporaryPrefix = ".dopas-";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string TemporaryName(const std::string& number) {
    return std::string(kTemporaryPrefix) + number + std::string(kTemporarySuffix);
}

// FNV-1a of the file's device and inode number, as decimal text.
std::string TagOf(const struct stat& st) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::uint64_t value : {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)})
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (value >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    return std::to_string(hash);
}

bool IsTemporaryName(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
    const std::string_view digits =
        name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
    return !digits.empty() && digits.size() <= 20 &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes from the open folder the temporary files that saves of this
// program left there when they were killed: files named ".dopas-N.tmp"
// with their own tag as N, of the user's own, with a single link, and
// locked by no save in progress (every save holds a lock on its file from
// its making to its renaming). On a file system shared over a network or
// run in user space (NFS, SMB, FUSE...), where another machine's lock may
// go unseen, they must also be unchanged for kStaleTemporaryMinutes.
// Anything else is left alone.
constexpr int kStaleTemporaryMinutes = 10;

void RemoveStaleTemporaryFiles(int folder) {
    // Where every save's lock is seen, an unlocked file is no save's; else
    // it must also have been left alone for a while.
    const auto staleBefore = IsLocalFileSystem(folder)
                                 ? std::chrono::system_clock::now()
                                 : std::chrono::system_clock::now() - std::chrono::minutes(kStaleTemporaryMinutes);
    const time_t staleTime = std::chrono::system_clock::to_time_t(staleBefore);
    LeftoverRule rule;
    rule.named = IsTemporaryName;
    // The umask may have left a temporary file writable only: it is opened
    // for writing then.
    rule.openWriteOnly = true;
    rule.old = [staleTime](const struct stat& st) { return st.st_nlink == 1 && st.st_mtime <= staleTime; };
    rule.served = [](int fd, std::string_view name) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && name == TemporaryFileName(st);
    };
    RemoveLeftovers(folder, rule);
}

// Replaces the target (or makes it) by a new file: made in the target's
// folder without a name where the file system allows, locked all along,
// named by its tag only to be renamed over the target. A named file is
// removed again unless it replaced the target.
void Replace(const std::string& path, const Target& target, std::string_view bytes) {
    const FileHandle folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) throw EFCreateError(path, SystemReason(errno));
    RemoveStaleTemporaryFiles(folder.Get());
    NameSequence names;
    // 0666 lets the umask set the bits of a new file, as creating the
    // target itself would.
    LockedNewFile made = CreateLockedFile(folder.Get(), 0666, [&names] { return TemporaryName(names.Next()); });
    if (!made.file.IsOpen()) throw EFCreateError(path, SystemReason(made.error));
    const struct Forget {
        int folder;
        LockedNewFile& made;
        ~Forget() {
            if (!made.name.empty()) ::unlinkat(folder, made.name.c_str(), 0);
        }
    } forget{folder.Get(), made};

    int error = WriteAllAt(made.file.Get(), bytes, 0);
    if (error == 0 && target.exists) error = KeepAttributes(made.file.Get(), target.path, target.st);
    if (error == 0 && ::fsync(made.file.Get()) != 0) error = errno;
    struct stat st {};
    if (error == 0 && ::fstat(made.file.Get(), &st) != 0) error = errno;
    if (error == 0) error = NameLockedFile(folder.Get(), made, TemporaryFileName(st));
    if (error == 0 && ::renameat(folder.Get(), made.name.c_str(), folder.Get(), target.name.c_str()) != 0)
        error = errno;
    if (error != 0) throw EFCreateError(path, SystemReason(error));
    made.name.clear();
    ::fsync(folder.Get());
    if (const int closeError = CloseNow(made.file)) throw EFCreateError(path, SystemReason(closeError));
}

}  // namespace

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    WriteBytes(path, Utf8LinesToCp1250(lines));
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    const Target target = FindTarget(path);
    if (target.exists) {
        // Only an ordinary file is written: a FIFO or device is never opened,
        // so that a save can never wait on one.
        if (const char* reason = NotOrdinaryReason(target.st.st_mode)) throw EFCreateError(path, reason);
        // Replacing would succeed in a writable folder; refuse a file that
        // the user may not write, as writing it in place would.
        if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
            throw EFCreateError(path, SystemReason(errno));
    }
    if (!WithinFileSizeLimit(bytes.size())) throw EFCreateError(path, SystemReason(EFBIG));
    switch (ChooseSaveMethod(target)) {
        case SaveMethod::Replace: Replace(path, target, bytes); break;
        case SaveMethod::RewriteInPlace: RewriteInPlace(path, target, bytes); break;
    }
}

std::string TemporaryFileName(const struct stat& st) { return TemporaryName(TagOf(st)); }

void PrepareSaves() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace dopas
