#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace dopas {

namespace {

void* Open(const std::string& path) { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

}  // namespace

DynamicLibrary::DynamicLibrary(const std::string& fileName, const std::string& preferredDir) {
    if (!preferredDir.empty())
        handle_ = Open(preferredDir.back() == '/' ? preferredDir + fileName : preferredDir + "/" + fileName);
    // Only a bare name goes to the system's search: a name with a slash
    // would be taken relative to the current directory.
    if (!handle_ && fileName.find('/') == std::string::npos) handle_ = Open(fileName);
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* DynamicLibrary::Symbol(const std::string& name) const {
    return handle_ ? ::dlsym(handle_, name.c_str()) : nullptr;
}

}  // namespace dopas
