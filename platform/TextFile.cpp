#include "platform/TextFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace dopas {

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// ---- Code page conversion -------------------------------------------------

// Length of the UTF-8 sequence that starts `text`: its full length when it
// is well formed, else 1, so that a malformed byte is passed over alone.
size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    if (length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return length;
}

size_t SingleByte(std::string_view) { return 1; }

// One iconv conversion direction. A character the target cannot hold, or
// input that is malformed, becomes "?" and conversion goes on after it.
// (Transliteration is not used: it would change letters into others.)
class CodePageConverter {
public:
    CodePageConverter(const char* toCode, const char* fromCode, size_t (*unconvertibleLength)(std::string_view))
        : descriptor_(iconv_open(toCode, fromCode)), unconvertibleLength_(unconvertibleLength) {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1))
            throw Exception(std::string("No conversion from ") + fromCode + " to " + toCode + ": " +
                            SystemReason(errno));
    }
    ~CodePageConverter() { iconv_close(descriptor_); }
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    std::string Convert(std::string_view input) const {
        std::string output;
        output.reserve(input.size());
        char* in = const_cast<char*>(input.data());  // iconv never writes through it
        size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<size_t>(out - buffer));
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                output.push_back('?');
                // EINVAL: a sequence cut short by the end of the input.
                const size_t skip = errno == EINVAL ? inLeft : unconvertibleLength_(std::string_view(in, inLeft));
                in += skip;
                inLeft -= skip;
            }
        }
        return output;
    }

private:
    iconv_t descriptor_;
    size_t (*unconvertibleLength_)(std::string_view);
};

CodePageConverter ToCp1250() { return CodePageConverter("CP1250", "UTF-8", Utf8SequenceLength); }
CodePageConverter FromCp1250() { return CodePageConverter("UTF-8", "CP1250", SingleByte); }

// ---- Lines ------------------------------------------------------------------

// Splits text that arrives in pieces of any size into lines: CR LF, LF or
// CR end a line, a NUL byte ends the text, and the text's end closes a
// line only when the line holds something (kept or passed-over bytes). A CR
// that ends one piece remembers to swallow a LF that starts the next. Holds
// only the first `maxKept` bytes of the current line.
class LineSplitter {
public:
    LineSplitter(size_t maxKept, const LineHandler& onLine) : maxKept_(maxKept), onLine_(onLine) {}

    // False once the text has ended or the handler asked to stop.
    bool Feed(std::string_view bytes) {
        if (ended_) return false;
        size_t i = 0;
        if (afterCR_ && !bytes.empty()) {
            if (bytes[0] == '\n') i = 1;
            afterCR_ = false;
        }
        static constexpr std::string_view kStops("\r\n\0", 3);
        while (i < bytes.size()) {
            const size_t stop = bytes.find_first_of(kStops, i);
            if (stop == std::string_view::npos) {
                Keep(bytes.substr(i));
                return true;
            }
            Keep(bytes.substr(i, stop - i));
            if (bytes[stop] == '\0') {
                Finish();
                return false;
            }
            i = stop + 1;
            if (bytes[stop] == '\r') {
                if (i == bytes.size()) afterCR_ = true;
                else if (bytes[i] == '\n') ++i;
            }
            if (!Emit()) return false;
        }
        return true;
    }

    void Finish() {
        if (!ended_ && (!line_.empty() || cut_)) Emit();
        ended_ = true;
    }

    long long Count() const { return count_; }

private:
    void Keep(std::string_view part) {
        const size_t room = maxKept_ - line_.size();
        if (part.size() > room) {
            cut_ = true;
            part = part.substr(0, room);
        }
        line_.append(part);
    }

    bool Emit() {
        const bool goOn = onLine_(count_++, line_, cut_);
        line_.clear();
        cut_ = false;
        if (!goOn) ended_ = true;
        return goOn;
    }

    size_t maxKept_;
    const LineHandler& onLine_;
    std::string line_;
    bool cut_ = false;  // bytes of the current line were passed over
    bool afterCR_ = false;
    bool ended_ = false;
    long long count_ = 0;
};

// ---- Files ------------------------------------------------------------------

// Closes the descriptor now so that a failing close is seen; 0 or errno.
int CloseNow(FileHandle& file) { return ::close(file.Release()) == 0 ? 0 : errno; }

// Writes all bytes from `offset` on; 0 or errno.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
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

void ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Why a file is no ordinary file, to be read or written as one; null when
// it is one.
const char* NotOrdinaryKind(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (!S_ISREG(mode)) return kNotARegularFile;
    return nullptr;
}

// Opens `target` with `flags` without waiting (a FIFO without a writer would
// block a plain open) and keeps it only when it is an ordinary file; an
// Error (EFOpenError, EFCreateError) names `path` and the reason.
template <typename Error>
FileHandle OpenOrdinary(const std::string& path, const std::string& target, int flags) {
    FileHandle file(::open(target.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen()) throw Error(path, SystemReason(errno));
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) throw Error(path, SystemReason(errno));
    if (const char* kind = NotOrdinaryKind(st.st_mode)) throw Error(path, kind);
    ClearNonBlocking(file.Get());
    return file;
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
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        return resolved ? std::string(resolved.get()) : path;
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
        if (contents.front() == '/') {
            current = contents;
        } else {
            const size_t slash = current.rfind('/');
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + contents;
        }
    }
    throw EFCreateError(path, SystemReason(ELOOP));
}

// File systems that write a changed block anew elsewhere (copy on write):
// overwriting a file there needs free room even where the file already has
// its blocks, so room reserved beforehand does not cover a rewrite.
bool CopiesOnWrite(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == 0x9123683EUL /* btrfs */ || type == 0xCA451A4EUL /* bcachefs */;
}

// Rewrites the file itself, for a writable file in a folder that takes no
// new file. Its old contents must survive a failure, so nothing is written
// before the disk has given room for all of the new contents: blocks for
// the whole new length (holes of the old file included) are reserved
// without changing the file's size or contents (fallocate with
// FALLOC_FL_KEEP_SIZE; posix_fallocate is not used, as it grows the file,
// and where the file system cannot reserve, the C library emulates it by
// writing to the file), then the bytes are written from the start and the
// file cut to their length. A file system that cannot reserve room, or
// that copies on write, gets no rewrite: the save is refused instead, the
// file left alone.
void WriteInPlace(const std::string& path, const std::string& target, std::string_view bytes) {
    FileHandle file = OpenOrdinary<EFCreateError>(path, target, O_WRONLY);

    const auto size = static_cast<off_t>(bytes.size());
    // A write past the process's file-size limit would stop half way.
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur)
        throw EFCreateError(path, SystemReason(EFBIG));
    if (CopiesOnWrite(file.Get())) throw EFCreateError(path, SystemReason(EOPNOTSUPP));
    if (size > 0) {
        int reserved;
        do reserved = ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, size);
        while (reserved != 0 && errno == EINTR);
        if (reserved != 0) throw EFCreateError(path, SystemReason(errno));
    }
    if (const int error = WriteAllAt(file.Get(), bytes, 0)) throw EFCreateError(path, SystemReason(error));
    if (::ftruncate(file.Get(), size) != 0 || ::fsync(file.Get()) != 0)
        throw EFCreateError(path, SystemReason(errno));
    if (const int error = CloseNow(file)) throw EFCreateError(path, SystemReason(error));
}

// A new file beside the target, removed again unless it was renamed over
// the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        const size_t slash = target.rfind('/');
        const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        // O_EXCL with 0666 lets the umask set the bits of a new file, as
        // creating the target itself would.
        unsigned long long seed = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count()) ^ static_cast<unsigned long long>(::getpid());
        for (int attempt = 0; attempt < 100; ++attempt) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            path_ = directory + ".dopas-" + std::to_string(seed >> 16) + ".tmp";
            file_ = FileHandle(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file_.IsOpen() || errno != EEXIST) break;
        }
        if (!file_.IsOpen()) {
            error_ = errno;
            path_.clear();
        }
    }
    ~TemporaryFile() {
        file_ = FileHandle();
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return file_.IsOpen(); }
    int Fd() const { return file_.Get(); }
    // Why the file could not be created.
    int Error() const { return error_; }

    // Flushes to the disk, closes and renames over the target; 0 or errno.
    int Commit(const std::string& target) {
        if (::fsync(file_.Get()) != 0) return errno;
        if (const int error = CloseNow(file_)) return error;
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        path_.clear();
        return 0;
    }

private:
    std::string path_;
    FileHandle file_;
    int error_ = 0;
};

}  // namespace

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

std::string Utf8ToCp1250(std::string_view utf8) { return ToCp1250().Convert(utf8); }

std::string Cp1250ToUtf8(std::string_view cp1250) { return FromCp1250().Convert(cp1250); }

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    const LineHandler collect = [&lines](long long, std::string_view line, bool) {
        lines.emplace_back(line);
        return true;
    };
    LineSplitter splitter(std::string::npos, collect);
    splitter.Feed(text);
    splitter.Finish();
    return lines;
}

FileHandle OpenRegularFile(const std::string& path) { return OpenOrdinary<EFOpenError>(path, path, O_RDONLY); }

long long ForEachLine(int fd, const std::string& name, size_t maxKept, const LineHandler& onLine) {
    constexpr size_t kBufferSize = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    LineSplitter splitter(maxKept, onLine);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), kBufferSize);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EFOpenError(name, SystemReason(errno));
        }
        if (got == 0) break;
        if (!splitter.Feed(std::string_view(buffer.get(), static_cast<size_t>(got)))) return splitter.Count();
    }
    splitter.Finish();
    return splitter.Count();
}

long long ForEachLine(const std::string& path, size_t maxKept, const LineHandler& onLine) {
    const FileHandle file = OpenRegularFile(path);
    return ForEachLine(file.Get(), path, maxKept, onLine);
}

std::string ReadBytes(const std::string& path) {
    const FileHandle file = OpenRegularFile(path);
    std::string bytes;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EFOpenError(path, SystemReason(errno));
        }
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    const CodePageConverter converter = ToCp1250();
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += converter.Convert(line);
        bytes += "\r\n";
    }
    WriteBytes(path, bytes);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    const std::string target = ResolvedTarget(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) throw EFCreateError(path, SystemReason(errno));
    if (exists) {
        // Only an ordinary file is written: a FIFO or device is never opened,
        // so that a save can never wait on one.
        if (const char* kind = NotOrdinaryKind(existing.st_mode)) throw EFCreateError(path, kind);
        // Replacing would succeed in a writable directory; refuse a file
        // that the user may not write, as writing it in place would.
        if (::access(target.c_str(), W_OK) != 0) throw EFCreateError(path, SystemReason(errno));
    }

    TemporaryFile temporary(target);
    if (!temporary.IsOpen()) {
        const int error = temporary.Error();
        if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
            WriteInPlace(path, target, bytes);
            return;
        }
        throw EFCreateError(path, SystemReason(error));
    }
    if (const int error = WriteAllAt(temporary.Fd(), bytes, 0)) throw EFCreateError(path, SystemReason(error));
    if (exists) {
        // The replacement keeps the permission bits of the file it replaces,
        // and its owner where the user may set it (root saving a user's file).
        if (::fchmod(temporary.Fd(), existing.st_mode & 07777) != 0) throw EFCreateError(path, SystemReason(errno));
        // A user who may not give the file away becomes its owner instead.
        [[maybe_unused]] const int ownerKept = ::fchown(temporary.Fd(), existing.st_uid, existing.st_gid);
    }
    if (const int error = temporary.Commit(target)) throw EFCreateError(path, SystemReason(error));
}

}  // namespace dopas
