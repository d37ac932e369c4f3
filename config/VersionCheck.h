#pragma once
// The start-up version check: asks the maker's library "kestro.dll" whether
// the program is to end for an update. The library lies outside the
// program; its one export used is
//     unsigned char _SprVer(const char* shortName, const char* version,
//                           const char* productName, int flag)
// called with "dopas", the version, "Dopasowik" and the flag. A non-zero
// answer (its low byte only) ends the program.

#include <string>

namespace dopas::config {

inline constexpr const char* kVersionLibrary = "kestro.dll";

enum class VersionAnswer {
    LibraryMissing,  // the library could not be loaded
    GoOn,            // the library let start-up go on (or lacks the export)
    EndProgram,      // the library asked the program to end
};

// Loads the library from `exeDir` (the executable's folder) first, then from
// the system's library folders, calls its export and releases it.
VersionAnswer CheckForUpdate(const std::string& exeDir, int flag);

}  // namespace dopas::config
