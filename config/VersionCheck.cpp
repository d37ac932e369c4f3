/*
 * Runs the start-up version check. It loads the library through DynamicLibrary and reports a
 * library that did not load as LibraryMissing or LibraryNotUsed, keeping the passed-over details.
 * Otherwise it calls the export once and turns its answer into GoOn or EndProgram.
 */
#include "config/VersionCheck.h"

#include "config/Version.h"

namespace dopas::config {

namespace {

// Declared as returning one byte, so only the low byte of the answer counts.
using SprVerFunction = unsigned char (*)(const char*, const char*, const char*, int);

}  // namespace

VersionCheck CheckForUpdate(const std::string& exeDir, int flag) {
    const DynamicLibrary library(kVersionLibrary, exeDir);
    VersionCheck check;
    if (!library.IsLoaded()) {
        check.passedOver = library.PassedOver();
        check.answer = check.passedOver.why == LibraryRefusal::Missing ? VersionAnswer::LibraryMissing
                                                                        : VersionAnswer::LibraryNotUsed;
        return check;
    }
    const auto sprVer = reinterpret_cast<SprVerFunction>(library.Symbol("_SprVer"));
    // A missing export gives GoOn, as does an answer whose low byte is zero.
    check.answer = sprVer && sprVer(kShortName, kVersion, kProductName, flag) != 0 ? VersionAnswer::EndProgram
                                                                                   : VersionAnswer::GoOn;
    return check;
}

}  // namespace dopas::config
