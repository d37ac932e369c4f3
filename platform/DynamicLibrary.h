#pragma once
// Loading a shared library and looking up an export (dlopen / dlsym).

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace dopas {

// Why a library file is not loaded.
enum class LibraryRefusal {
    None,             // it is loaded (or may be)
    Missing,          // no file at the path
    NotOrdinaryFile,  // a folder, a device or the like
    FileOwner,        // the file belongs to another user than root or the one running the program
    FileWritable,     // its group or everyone may change the file
    FolderOwner,      // its folder belongs to another user than root or the one running the program
    FolderWritable,   // its group or everyone may change what its folder holds
    LoadFailed,       // the system's loader refused it (see loadError)
};

// A library file that was found and not loaded, and why.
struct PassedOverLibrary {
    std::string path;  // links resolved
    LibraryRefusal why = LibraryRefusal::Missing;
    std::string loadError;  // the loader's text, for LoadFailed
};

class DynamicLibrary {
public:
    // Loads the library by its bare file name, trying the paths of
    // LibraryCandidates in order. The current directory is never searched,
    // whatever the environment says: the system's loader would read an empty
    // or relative element of LD_LIBRARY_PATH as the current directory, so
    // the loader is only ever given absolute paths. A candidate that
    // CheckLibraryFile refuses for the effective user is passed over: a
    // library runs as whoever starts the program, so one that another user
    // could have put there or changed is never loaded. IsLoaded() tells the
    // outcome, PassedOver() why nothing was loaded.
    DynamicLibrary(const std::string& fileName, const std::string& preferredDir);
    ~DynamicLibrary();  // releases the library
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // When nothing was loaded: the first candidate that was found but not
    // used, with the reason; `why` is Missing when none was found.
    const PassedOverLibrary& PassedOver() const { return passedOver_; }
    // The address of the export, or null when it is missing.
    void* Symbol(const std::string& name) const;

private:
    void* handle_ = nullptr;
    PassedOverLibrary passedOver_;
};

// The folders where the system keeps shared libraries, in the order they
// are searched, each an absolute path without a trailing "/", each once:
// - the elements of `libraryPath` (LD_LIBRARY_PATH: separated by ":" or
//   ";"), of which only the absolute ones count: an empty element, or one
//   such as "lib" or "$ORIGIN/lib", is passed over;
// - the folders named in `configFile` (/etc/ld.so.conf) and in the files of
//   its "include" lines (patterns, relative ones read from the including
//   file's folder; nested at most 8 deep), "#" starting a comment and
//   "hwcap" lines passed over;
// - the default folders: those of the machine's architecture
//   (/lib/x86_64-linux-gnu, /usr/lib/x86_64-linux-gnu on x86-64 Debian), the
//   folder of the C library in use, /lib64, /usr/lib64, /lib and /usr/lib.
std::vector<std::string> SystemLibraryFolders(std::string_view libraryPath, const std::string& configFile);

// The same for this process: LD_LIBRARY_PATH (unless the process runs with
// raised privileges, where the loader ignores it too) and /etc/ld.so.conf.
std::vector<std::string> SystemLibraryFolders();

// The absolute paths DynamicLibrary tries for a file name, in order: the
// file in `preferredDir` (when that is absolute), then, for a bare file
// name (without "/"), the file in each of SystemLibraryFolders().
std::vector<std::string> LibraryCandidates(const std::string& fileName, const std::string& preferredDir);

// None when the file at `path` (its links followed) is an ordinary file
// that only root or `user` could have put there or changed: the file and
// the folder it lies in are each owned by root or `user` and writable by
// nobody else (a sticky folder writable by all, such as /tmp, does not
// count); otherwise the first rule it breaks. The real path, links
// resolved, is returned in `realPath` when the file exists.
LibraryRefusal CheckLibraryFile(const std::string& path, uid_t user, std::string* realPath = nullptr);

}  // namespace dopas
