#include "io/CappedLineReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Errors.h"

namespace dopas::io {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Splits a byte stream into lines, chunk by chunk, keeping the state that
// crosses chunk boundaries (a CR whose LF comes in the next chunk).
class LineSplitter {
public:
    LineSplitter(std::size_t maxKept,
                 const std::function<bool(long long, std::string_view, bool)>& onLine)
        : maxKept_(maxKept), onLine_(onLine) {}

    // Feeds one chunk; false once the text has ended (NUL) or the caller
    // asked to stop.
    bool Feed(const char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            const char c = bytes[i];
            if (c == '\0') {
                Finish();
                return false;
            }
            const bool lfOfCrLf = c == '\n' && afterCr_;
            afterCr_ = c == '\r';
            if (lfOfCrLf) continue;
            if (c == '\r' || c == '\n') {
                if (!Emit()) return false;
                continue;
            }
            if (line_.size() < maxKept_)
                line_.push_back(c);
            else
                cut_ = true;
            open_ = true;
        }
        return true;
    }

    // Ends the text: a line with characters after the last line end counts.
    void Finish() {
        if (open_ && !stopped_) Emit();
        open_ = false;
    }

    long long Count() const { return count_; }

private:
    bool Emit() {
        const bool goOn = onLine_(count_, line_, cut_);
        ++count_;
        line_.clear();
        cut_ = false;
        open_ = false;
        stopped_ = !goOn;
        return goOn;
    }

    std::size_t maxKept_;
    const std::function<bool(long long, std::string_view, bool)>& onLine_;
    std::string line_;
    bool cut_ = false;
    bool open_ = false;  // characters seen since the last line end
    bool afterCr_ = false;
    bool stopped_ = false;
    long long count_ = 0;
};

}  // namespace

long long ForEachCappedLine(
    const std::string& path, std::size_t maxKept,
    const std::function<bool(long long index, std::string_view text, bool cut)>& onLine) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw EFOpenError(path, std::strerror(errno));

    LineSplitter splitter(maxKept, onLine);
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got > 0 && !splitter.Feed(chunk, got)) return splitter.Count();
        if (got < sizeof chunk) {
            // A directory opens but cannot be read (EISDIR), as can a failing disk.
            if (std::ferror(file.get())) throw EFOpenError(path, std::strerror(errno));
            break;
        }
    }
    splitter.Finish();
    return splitter.Count();
}

}  // namespace dopas::io
