#pragma once
// The program's settings and the files that keep them between runs:
// section "Ustawienia", key "Dane" (the layout of data files: 1 the series
// layout, 0 the alternating one) and key "Wersja" (1: run the version check
// at start-up); section "Foldery", key "Ostatni" (the folder of the file
// last chosen in a file dialog). Every key and default is declared here and
// nowhere else.
//
// The user's dopas.ini is read and written: the one in the user's
// configuration folder, or a portable copy beside the executable (see
// FindSettingsFiles). Keys it lacks come from the read-only defaults files
// of the system's configuration folders, which the program never writes;
// a key found nowhere, or a value that is not a whole number, means 1.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "config/Version.h"

namespace dopas::config {

inline constexpr const char* kSettingsFileName = "dopas.ini";
// The folder below the configuration folders that holds dopas.ini.
inline constexpr const char* kSettingsFolderName = kProductName;

// What the files are looked for by: the environment of the process and the
// user it runs as.
struct SettingsEnvironment {
    std::optional<std::string> configHome;  // XDG_CONFIG_HOME
    std::optional<std::string> home;        // HOME
    std::optional<std::string> configDirs;  // XDG_CONFIG_DIRS
    std::string passwordHome;               // the user's home in the password database ("" when none)
    uid_t user = 0;                         // the effective user
    // Defaults folder of the installation (its sysconfdir/xdg), read after
    // the XDG_CONFIG_DIRS folders; "" for none.
    std::string installConfigDir;
};

// The environment of this process.
SettingsEnvironment CurrentEnvironment();

struct SettingsFiles {
    // The user's dopas.ini, read and written; empty when no folder can hold
    // it, `problem` then saying why.
    std::string file;
    std::string problem;
    // Whether `file` lives in a folder the program makes when writing (the
    // user's configuration folder), rather than beside the executable.
    bool makeFolder = false;
    // The defaults files in order of precedence, read only.
    std::vector<std::string> defaults;
};

// True when `folder` holds a dopas.ini that is a portable copy of the
// settings: the folder and the file (an ordinary one) belong to `user` and
// nobody else may write to either. Any other dopas.ini there is passed over
// whoever put it there, and without one the settings are the user's own.
bool IsPortableCopy(const std::string& folder, uid_t user);

// Where the settings of a program whose executable lies in `exeDir` are:
// - the portable copy in `exeDir`, when IsPortableCopy says so; otherwise
//   $XDG_CONFIG_HOME/Dopasowik/dopas.ini, a relative or empty
//   XDG_CONFIG_HOME being ignored as the XDG rules say, and
//   $HOME/.config/Dopasowik/dopas.ini in its place (the password database's
//   home when HOME is unset, empty or relative);
// - the defaults: Dopasowik/dopas.ini in each absolute folder of
//   XDG_CONFIG_DIRS (":"-separated, /etc/xdg when unset or empty), then in
//   the installation's own, each once.
// Paths are joined with single slashes.
SettingsFiles FindSettingsFiles(const std::string& exeDir, const SettingsEnvironment& environment);

class Settings {
public:
    // The settings in `files`.
    explicit Settings(SettingsFiles files);
    // dopas.ini in `directory` (with or without a final '/'), no defaults.
    explicit Settings(std::string directory);

    // The full path of the user's dopas.ini ("" when there is none).
    const std::string& FilePath() const { return files_.file; }

    // Start-up: reads both keys; the data layout takes effect at once, and
    // the answer tells whether to run the version check. Never creates the
    // file.
    bool LoadAtStartUp();

    // The data layout in force: true for the series layout ("Seriami
    // danych": all x values, then all y values), false for the alternating
    // one ("Przemiennie"). Loads and saves of points read it afresh.
    bool SeriesLayout() const { return seriesLayout_; }
    void SetSeriesLayout(bool series) { seriesLayout_ = series; }

    // "Wersja" as the files hold it now.
    bool ReadVersionCheck() const;

    // Write one key each ("1" or "0") into the user's file, keeping its
    // other lines in place. WriteSeriesLayout puts the layout in force once
    // written. Both throw EIniFileException ("Unable to write to <path>",
    // with the reason where the folder cannot be made or there is none).
    void WriteSeriesLayout(bool series);
    void WriteVersionCheck(bool check);

    // The folder last used in a file dialog (the user's file only); "" when
    // none is kept. Written as any other key, percent-encoded so that any
    // folder name stays one line of plain text.
    std::string ReadLastFolder() const;
    void WriteLastFolder(const std::string& folder);

private:
    std::optional<bool> Find(const char* section, const char* key) const;
    void PrepareWrite() const;

    SettingsFiles files_;
    bool seriesLayout_ = true;
};

}  // namespace dopas::config
