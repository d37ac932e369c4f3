#include "platform/DynamicLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <glob.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "platform/LineReader.h"
#include "platform/NumberText.h"

namespace dopas {

namespace {

void* Open(const std::string& path) { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

// The folder part of the machine's multiarch library folders
// (/usr/lib/<triplet>), as Debian and its derivatives name them.
constexpr const char* kMultiarchTriplet =
#if defined(__x86_64__) && defined(__ILP32__)
    "x86_64-linux-gnux32";
#elif defined(__x86_64__)
    "x86_64-linux-gnu";
#elif defined(__i386__)
    "i386-linux-gnu";
#elif defined(__aarch64__)
    "aarch64-linux-gnu";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
    "arm-linux-gnueabihf";
#elif defined(__arm__)
    "arm-linux-gnueabi";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    "powerpc64le-linux-gnu";
#elif defined(__s390x__)
    "s390x-linux-gnu";
#elif defined(__riscv) && __riscv_xlen == 64
    "riscv64-linux-gnu";
#else
    "";
#endif

// How deep "include" lines may nest, and how many lines of one
// configuration file are read: a bound against a file including itself or
// a file that never ends.
constexpr int kMaxIncludeDepth = 8;
constexpr long long kMaxConfigLines = 100000;

// Absolute folders in the order first met, each once.
class FolderList {
public:
    void Add(std::string_view folder) {
        folder = Trim(folder);
        if (folder.empty() || folder.front() != '/') return;  // empty or relative: never the current folder
        while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
        if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) folders_.emplace_back(folder);
    }
    std::vector<std::string> Take() { return std::move(folders_); }

private:
    std::vector<std::string> folders_;
};

// The folders of an ld.so.conf file, as ldconfig reads it: in order, the
// files of an "include" line where the line stands.
void ReadConfig(const std::string& file, int depth, FolderList& folders) {
    if (depth > kMaxIncludeDepth) return;
    const size_t slash = file.rfind('/');
    const std::string base = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const auto include = [&](std::string_view pattern) {
        if (pattern.front() != '/' && base.empty()) return;  // would be read from the current folder
        const std::string absolute = pattern.front() == '/' ? std::string(pattern) : base + std::string(pattern);
        glob_t matches {};
        if (::glob(absolute.c_str(), 0, nullptr, &matches) == 0)
            for (size_t i = 0; i < matches.gl_pathc; ++i) ReadConfig(matches.gl_pathv[i], depth + 1, folders);
        ::globfree(&matches);
    };
    std::string whyNot;
    const FileHandle handle = OpenOrdinaryFile(file, O_RDONLY, whyNot);
    if (!handle.IsOpen()) return;  // a missing or unreadable file adds nothing
    try {
        ForEachLine(handle.Get(), file, 4096, [&](long long index, std::string_view line, bool) {
            line = Trim(line.substr(0, line.find('#')));
            const auto directive = [&line](std::string_view word) {
                return line.size() > word.size() && line.substr(0, word.size()) == word && IsBlank(line[word.size()]);
            };
            if (directive("include")) {
                std::string_view patterns = line.substr(7);
                while (!(patterns = Trim(patterns)).empty()) {
                    const size_t end = std::min(patterns.find_first_of(" \t"), patterns.size());
                    include(patterns.substr(0, end));
                    patterns.remove_prefix(end);
                }
            } else if (!directive("hwcap") && !line.empty()) {
                folders.Add(line.substr(0, line.find('=')));  // "folder=type" of old files
            }
            return index + 1 < kMaxConfigLines;
        });
    } catch (const Exception&) {
        // An unreadable file adds what was read of it.
    }
}

// The folder of the C library this process runs with: where the system
// keeps its libraries on any layout.
std::string CLibraryFolder() {
    std::string folder;
    ::dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        const size_t slash = name.rfind('/');
        if (slash == std::string_view::npos || !name.substr(slash + 1).starts_with("libc.so.")) return 0;
        *static_cast<std::string*>(data) = std::string(name.substr(0, slash));
        return 1;
    }, &folder);
    return folder;
}

}  // namespace

std::vector<std::string> SystemLibraryFolders(std::string_view libraryPath, const std::string& configFile) {
    FolderList folders;
    while (!libraryPath.empty()) {
        const size_t end = std::min(libraryPath.find_first_of(":;"), libraryPath.size());
        folders.Add(libraryPath.substr(0, end));
        libraryPath.remove_prefix(std::min(end + 1, libraryPath.size()));
    }
    ReadConfig(configFile, 0, folders);
    const std::string triplet = kMultiarchTriplet;
    if (!triplet.empty()) {
        folders.Add("/lib/" + triplet);
        folders.Add("/usr/lib/" + triplet);
    }
    folders.Add(CLibraryFolder());
    for (const char* folder : {"/lib64", "/usr/lib64", "/lib", "/usr/lib"}) folders.Add(folder);
    return folders.Take();
}

std::vector<std::string> SystemLibraryFolders() {
    // Like the loader, a process with raised privileges takes no search path
    // from its environment.
    const char* libraryPath = ::secure_getenv("LD_LIBRARY_PATH");
    return SystemLibraryFolders(libraryPath ? libraryPath : "", "/etc/ld.so.conf");
}

std::vector<std::string> LibraryCandidates(const std::string& fileName, const std::string& preferredDir) {
    std::vector<std::string> candidates;
    if (fileName.empty()) return candidates;
    if (!preferredDir.empty() && preferredDir.front() == '/')
        candidates.push_back(preferredDir.back() == '/' ? preferredDir + fileName : preferredDir + "/" + fileName);
    // Only a bare name is looked for in the system's folders.
    if (fileName.find('/') == std::string::npos)
        for (const std::string& folder : SystemLibraryFolders())
            candidates.push_back(folder == "/" ? "/" + fileName : folder + "/" + fileName);
    return candidates;
}

LibraryRefusal CheckLibraryFile(const std::string& path, uid_t user, std::string* realPath) {
    const std::string file = RealPath(path);
    if (file.empty()) return LibraryRefusal::Missing;
    if (realPath) *realPath = file;
    const size_t slash = file.rfind('/');
    const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
    struct stat st {}, holder {};
    if (::stat(file.c_str(), &st) != 0) return LibraryRefusal::Missing;
    if (!S_ISREG(st.st_mode)) return LibraryRefusal::NotOrdinaryFile;
    if (st.st_uid != 0 && st.st_uid != user) return LibraryRefusal::FileOwner;
    if (!OnlyOwnerMayWrite(st, st.st_uid)) return LibraryRefusal::FileWritable;
    if (::stat(folder.c_str(), &holder) != 0 || !S_ISDIR(holder.st_mode)) return LibraryRefusal::Missing;
    if (holder.st_uid != 0 && holder.st_uid != user) return LibraryRefusal::FolderOwner;
    if (!OnlyOwnerMayWrite(holder, holder.st_uid)) return LibraryRefusal::FolderWritable;
    return LibraryRefusal::None;
}

DynamicLibrary::DynamicLibrary(const std::string& fileName, const std::string& preferredDir) {
    const uid_t user = ::geteuid();
    for (const std::string& path : LibraryCandidates(fileName, preferredDir)) {
        std::string realPath;
        // The real path is what is checked, so it is what is loaded.
        const LibraryRefusal why = CheckLibraryFile(path, user, &realPath);
        if (why == LibraryRefusal::None && (handle_ = Open(realPath))) {
            passedOver_ = {};
            passedOver_.why = LibraryRefusal::None;
            return;
        }
        if (why == LibraryRefusal::Missing || passedOver_.why != LibraryRefusal::Missing) continue;
        passedOver_.path = realPath;
        passedOver_.why = why == LibraryRefusal::None ? LibraryRefusal::LoadFailed : why;
        if (why == LibraryRefusal::None) {
            const char* error = ::dlerror();
            passedOver_.loadError = error ? error : "";
        }
    }
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* DynamicLibrary::Symbol(const std::string& name) const {
    return handle_ ? ::dlsym(handle_, name.c_str()) : nullptr;
}

}  // namespace dopas
