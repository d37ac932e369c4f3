#pragma once
// Loading a shared library and looking up an export (dlopen / dlsym).

#include <string>

namespace dopas {

class DynamicLibrary {
public:
    // Loads the library by its bare file name: first from `preferredDir`
    // (the executable's directory), then by the system's library search.
    // The current directory is never searched. IsLoaded() tells the outcome.
    DynamicLibrary(const std::string& fileName, const std::string& preferredDir);
    ~DynamicLibrary();  // releases the library
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // The address of the export, or null when it is missing.
    void* Symbol(const std::string& name) const;

private:
    void* handle_ = nullptr;
};

}  // namespace dopas
