#include "io/PointFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/FileHandle.h"
#include "platform/AtomicWrite.h"
#include "platform/CodePage.h"
#include "platform/LineReader.h"

namespace dopas::io {

namespace {

// The folders a temporary copy may go to, in order: $TMPDIR when it is an
// absolute path, then /tmp.
std::vector<std::string> TemporaryFolders() {
    constexpr const char* kSystemFolder = "/tmp";
    const char* tmpdir = std::getenv("TMPDIR");
    std::string own = tmpdir && tmpdir[0] == '/' ? tmpdir : "";
    while (own.size() > 1 && own.back() == '/') own.pop_back();
    if (own.empty() || own == kSystemFolder) return {kSystemFolder};
    return {own, kSystemFolder};
}

// A new file that has no name, so that it goes away with its descriptor.
// -1 with errno set when it cannot be made.
int AnonymousTemporaryFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = folder + "/dopas-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(pattern.c_str());
    return named;
}

// The temporary copy of a stream: in the first of the TemporaryFolders that
// takes it. When a folder fails (it is missing, full, read-only), the copy
// moves on to the next with what it holds; the file-size limit, which is
// the process's, moves nothing.
class TemporaryCopy {
public:
    explicit TemporaryCopy(const std::string& name)
        : name_(name), folders_(TemporaryFolders()), file_(OpenInFolder()) {}

    // Writes the bytes at the end of the copy. A write that would pass the
    // file-size limit is never begun; one that fails otherwise is made again
    // in full in the next folder, after what the copy held.
    void Append(std::string_view bytes) {
        for (int error; (error = WriteAllAt(file_.Get(), bytes, size_)) != 0;) {
            if (error == EFBIG) Fail(error);
            MoveOn(error);
            FileHandle next = OpenInFolder();
            const off_t held = size_;
            size_ = 0;
            if (const int moveError = CopyTo(next.Get(), held)) Fail(moveError);
            file_ = std::move(next);
        }
        size_ += static_cast<off_t>(bytes.size());
    }

    // The copy, positioned at its start.
    FileHandle Finish() {
        if (::lseek(file_.Get(), 0, SEEK_SET) < 0) throw EFOpenError(name_, std::strerror(errno));
        return std::move(file_);
    }

private:
    // A new copy in the current folder, or in the first of the next ones
    // that takes it.
    FileHandle OpenInFolder() {
        for (;;) {
            FileHandle file(AnonymousTemporaryFile(folders_[at_]));
            if (file.IsOpen()) return file;
            MoveOn(errno);
        }
    }

    // Copies the `held` bytes of the current copy to `fd`; 0 or errno.
    int CopyTo(int fd, off_t held) {
        char buffer[64 * 1024];
        for (off_t offset = 0; offset < held;) {
            const ssize_t got = ::pread(file_.Get(), buffer, sizeof buffer, offset);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return got < 0 ? errno : EIO;
            if (const int error = WriteAllAt(fd, std::string_view(buffer, static_cast<size_t>(got)), size_))
                return error;
            size_ += got;
            offset += got;
        }
        return 0;
    }

    // Notes why the current folder failed and goes on to the next; throws
    // when there is none.
    void MoveOn(int error) {
        if (at_ + 1 >= folders_.size()) Fail(error);
        tried_ += "\"" + folders_[at_] + "\" (" + std::strerror(error) + ") or in ";
        ++at_;
    }

    [[noreturn]] void Fail(int error) const {
        throw ETemporaryCopyError("Cannot copy \"" + name_ + "\" to a temporary file in " + tried_ + "\"" +
                                  folders_[at_] + "\". " + std::strerror(error));
    }

    std::string name_;
    std::vector<std::string> folders_;
    size_t at_ = 0;
    std::string tried_;  // the folders that failed, with their reasons
    FileHandle file_;
    off_t size_ = 0;
};

// Reads everything the descriptor gives into an anonymous temporary file,
// stopping at the first NUL byte (where the text ends: nothing after it is
// read, so that a device like /dev/zero ends at once), and returns the copy
// positioned at its start.
FileHandle SpillToTemporaryFile(int fd, const std::string& name) {
    TemporaryCopy copy(name);
    constexpr size_t kBufferSize = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    for (bool ended = false; !ended;) {
        const ssize_t got = ::read(fd, buffer.get(), kBufferSize);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a descriptor left non-blocking: wait for it
                pollfd wait{fd, POLLIN, 0};
                ::poll(&wait, 1, -1);
                continue;
            }
            throw EFOpenError(name, std::strerror(errno));
        }
        std::string_view bytes(buffer.get(), static_cast<size_t>(got));
        if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul + 1);
        ended = got == 0 || bytes.back() == '\0';
        copy.Append(bytes);
    }
    return copy.Finish();
}

}  // namespace

PointFileContents ReadPointFile(int fd, const std::string& name, bool seriesLayout) {
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) throw EFOpenError(name, std::strerror(errno));
    PointFileContents contents;
    contents.lineCount = ForEachLine(fd, name, 0, [](long long, std::string_view, bool) { return true; });
    contents.pointsInFile = contents.lineCount / 2;
    if (contents.pointsInFile < 2) return contents;

    const long long n = std::min<long long>(contents.pointsInFile, kMaxPoints);
    contents.xTexts.resize(n);
    contents.yTexts.resize(n);
    const long long yStart = contents.lineCount / 2;
    const long long lastNeeded = seriesLayout ? yStart + n - 1 : 2 * n - 1;

    if (::lseek(fd, start, SEEK_SET) < 0) throw EFOpenError(name, std::strerror(errno));
    ForEachLine(fd, name, kMaxValueBytes, [&](long long index, std::string_view text, bool cut) {
        std::string* cell = nullptr;
        if (seriesLayout) {
            if (index < n)
                cell = &contents.xTexts[index];
            else if (index >= yStart && index <= lastNeeded)
                cell = &contents.yTexts[index - yStart];
        } else if (index <= lastNeeded) {
            cell = &(index % 2 == 0 ? contents.xTexts : contents.yTexts)[index / 2];
        }
        if (cell) {
            *cell = Cp1250ToUtf8(text);
            if (cut) *cell += "…";
        }
        return index < lastNeeded;
    });
    return contents;
}

PointFileContents ReadPointFile(const std::string& path, bool seriesLayout) {
    const FileHandle file = OpenRegularFile(path);
    return ReadPointFile(file.Get(), path, seriesLayout);
}

PointFileContents ReadPointStream(int fd, const std::string& name, bool seriesLayout) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw EFOpenError(name, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw EFOpenError(name, std::strerror(EISDIR));
    if (S_ISREG(st.st_mode)) return ReadPointFile(fd, name, seriesLayout);
    const FileHandle copy = SpillToTemporaryFile(fd, name);
    return ReadPointFile(copy.Get(), name, seriesLayout);
}

std::vector<std::string> PointFileLines(const std::vector<std::string>& xTexts,
                                        const std::vector<std::string>& yTexts, bool seriesLayout) {
    std::vector<std::string> lines;
    lines.reserve(2 * xTexts.size());
    if (seriesLayout) {
        lines.insert(lines.end(), xTexts.begin(), xTexts.end());
        lines.insert(lines.end(), yTexts.begin(), yTexts.end());
    } else {
        for (std::size_t i = 0; i < xTexts.size(); ++i) {
            lines.push_back(xTexts[i]);
            lines.push_back(yTexts.at(i));
        }
    }
    return lines;
}

void WritePointFile(const std::string& path, const std::vector<std::string>& xTexts,
                    const std::vector<std::string>& yTexts, bool seriesLayout) {
    WriteLines(path, PointFileLines(xTexts, yTexts, seriesLayout));
}

Replacement ReplaceNonNumbers(PointFileContents& contents, bool seriesLayout, char decimalSeparator) {
    Replacement replacement;
    const auto check = [&](std::string& text, long long line) {
        if (IsValidNumber(text, decimalSeparator)) return;
        text.assign(1, '0');  // "0"; assign() avoids a false -Wrestrict of GCC 12
        if (replacement.count++ == 0) replacement.firstLine = line;
    };
    const long long n = static_cast<long long>(std::min(contents.xTexts.size(), contents.yTexts.size()));
    if (seriesLayout) {
        // x of point i at line i, y at line lineCount / 2 + i (from 1).
        for (long long i = 0; i < n; ++i) check(contents.xTexts[i], i + 1);
        for (long long i = 0; i < n; ++i) check(contents.yTexts[i], contents.lineCount / 2 + i + 1);
    } else {
        for (long long i = 0; i < n; ++i) {
            check(contents.xTexts[i], 2 * i + 1);
            check(contents.yTexts[i], 2 * i + 2);
        }
    }
    return replacement;
}

}  // namespace dopas::io
