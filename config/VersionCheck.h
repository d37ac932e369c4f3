#pragma once
// The start-up version check: asks the maker's library "kestro.dll" whether
// the program is to end for an update. The library lies outside the
// program; its one export used is
//     unsigned char _SprVer(const char* shortName, const char* version,
//                           const char* productName, int flag)
// called with "dopas", the version, "Dopasowik" and the flag. A non-zero
// answer (its low byte only) ends the program.

#include <string>

#include "platform/DynamicLibrary.h"

namespace dopas::config {

inline constexpr const char* kVersionLibrary = "kestro.dll";

enum class VersionAnswer {
    LibraryMissing,  // no library file was found
    LibraryNotUsed,  // a library file was found but not loaded (see VersionCheck::passedOver)
    GoOn,            // the library let start-up go on (or lacks the export)
    EndProgram,      // the library asked the program to end
};

struct VersionCheck {
    VersionAnswer answer = VersionAnswer::LibraryMissing;
    PassedOverLibrary passedOver;  // for LibraryNotUsed: the file found first and why it was not loaded
};

// Loads the library from `exeDir` (the executable's folder) first, then from
// the system's library folders, calls its export and releases it.
VersionCheck CheckForUpdate(const std::string& exeDir, int flag);

}  // namespace dopas::config
