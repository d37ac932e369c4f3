#include "config/VersionCheck.h"

#include "config/Version.h"
#include "platform/DynamicLibrary.h"

namespace dopas::config {

namespace {

// Declared as returning one byte, so only the low byte of the answer counts.
using SprVerFunction = unsigned char (*)(const char*, const char*, const char*, int);

}  // namespace

VersionAnswer CheckForUpdate(const std::string& exeDir, int flag) {
    const DynamicLibrary library(kVersionLibrary, exeDir);
    if (!library.IsLoaded()) return VersionAnswer::LibraryMissing;
    const auto sprVer = reinterpret_cast<SprVerFunction>(library.Symbol("_SprVer"));
    if (!sprVer) return VersionAnswer::GoOn;
    return sprVer(kShortName, kVersion, kProductName, flag) != 0 ? VersionAnswer::EndProgram : VersionAnswer::GoOn;
}

}  // namespace dopas::config
