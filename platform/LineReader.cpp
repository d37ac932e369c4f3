#include "platform/LineReader.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/Errors.h"

namespace dopas {

namespace {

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

}  // namespace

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

long long ForEachLine(int fd, const std::string& name, size_t maxKept, const LineHandler& onLine) {
    constexpr size_t kBufferSize = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
    LineSplitter splitter(maxKept, onLine);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.get(), kBufferSize);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EFOpenError(name, std::strerror(errno));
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
    if (const int error = ReadAllAt(file.Get(), bytes)) throw EFOpenError(path, std::strerror(error));
    return bytes;
}

}  // namespace dopas
