/*
 * Finds, reads and writes the settings files. CurrentEnvironment gathers the process environment,
 * and FindSettingsFiles turns it into the user's file plus an ordered list of defaults files.
 * Settings looks each boolean key up in the user's file first, then in each defaults file, and
 * otherwise uses the key's default. Writes go only to the user's file, after PrepareWrite checks
 * that there is one and makes its folder where needed. The last folder is stored through Encode
 * and read back through Decode.
 */
#include "config/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "config/InstallDirs.h"
#include "platform/Errors.h"
#include "platform/FileHandle.h"
#include "platform/IniFile.h"
#include "platform/UserFolder.h"

namespace dopas::config {

namespace {

struct BoolKey {
    const char* section;
    const char* name;
    bool defaultValue;
};

constexpr BoolKey kDataLayout{"Ustawienia", "Dane", true};
constexpr BoolKey kVersionCheck{"Ustawienia", "Wersja", true};
constexpr const char* kFolderSection = "Foldery";
constexpr const char* kLastFolderKey = "Ostatni";

// `folder` and `name` joined by one slash, whatever slashes they bring.
std::string Join(std::string folder, std::string_view name) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    // Trailing slashes are stripped but a lone '/' is kept, so Join("/", "a") gives "/a",
    // Join("x//", "/a") gives "x/a", and Join("", "a") gives "a".
    if (folder.empty()) return std::string(name);
    if (folder != "/") folder += '/';
    return folder + std::string(name);
}

std::string SettingsFileIn(const std::string& configDir) {
    return Join(Join(configDir, kSettingsFolderName), kSettingsFileName);
}

// Percent-encoding of every byte that is not printable ASCII, of '%' and of
// blanks, so that any folder name is one line without blanks at its ends.
std::string Encode(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, the space, DEL and above, and '%' each become three characters; a space
        // (0x20) becomes "%20" and '%' becomes "%25".
        if (byte <= ' ' || byte >= 0x7f || byte == '%') {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes Encode wrote; nothing for text it cannot have written.
std::optional<std::string> Decode(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // A '%' needs two characters after it, so "%4" or a trailing '%' makes the whole text
        // undecodable.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        // Both hex cases are accepted, although Encode writes only upper case.
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

}  // namespace

SettingsEnvironment CurrentEnvironment() {
    const auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    SettingsEnvironment environment;
    environment.configHome = variable("XDG_CONFIG_HOME");
    environment.home = variable("HOME");
    environment.configDirs = variable("XDG_CONFIG_DIRS");
    // The effective user is the one IsPortableCopy checks ownership against.
    environment.user = ::geteuid();
    if (const passwd* entry = ::getpwuid(environment.user); entry && entry->pw_dir)
        environment.passwordHome = entry->pw_dir;
    environment.installConfigDir = kInstallConfigDir;
    return environment;
}

bool IsPortableCopy(const std::string& folder, uid_t user) {
    struct stat st {};
    // The folder and then the file must each exist, be of the right kind and pass
    // OnlyOwnerMayWrite for this user; any failed stat gives false.
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !OnlyOwnerMayWrite(st, user))
        return false;
    const std::string file = Join(folder, kSettingsFileName);
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && OnlyOwnerMayWrite(st, user);
}

SettingsFiles FindSettingsFiles(const std::string& exeDir, const SettingsEnvironment& environment) {
    SettingsFiles files;
    // The portable copy takes precedence, and since its folder already exists, makeFolder stays
    // false.
    if (IsPortableCopy(exeDir, environment.user)) {
        files.file = Join(exeDir, kSettingsFileName);
    } else if (const std::string folder = UserFolder(environment.configHome, environment.home,
                                                     [&environment] { return environment.passwordHome; }, ".config");
               !folder.empty()) {
        // UserFolder picks the configuration folder from these values; an empty result leaves no
        // user file.
        files.file = SettingsFileIn(folder);
        files.makeFolder = true;
    } else {
        // This text becomes the message of the exception PrepareWrite throws when a write is
        // attempted without a user file.
        files.problem = "~/.config/Dopasowik/dopas.ini. The user has no home folder: HOME is " +
                        std::string(environment.home ? "not an absolute path" : "not set") +
                        " and the password database names none";
    }

    std::string_view dirs = "/etc/xdg";
    if (environment.configDirs && !environment.configDirs->empty()) dirs = *environment.configDirs;
    const auto addDefaults = [&files](std::string_view dir) {
        if (dir.empty() || dir.front() != '/') return;  // relative: ignored, as the XDG rules say
        const std::string file = SettingsFileIn(std::string(dir));
        if (std::find(files.defaults.begin(), files.defaults.end(), file) == files.defaults.end())
            files.defaults.push_back(file);
    };
    while (!dirs.empty()) {
        // Splits on ':'; "/a::b:/c" yields "/a", "", "b" and "/c", of which only "/a" and "/c" are
        // added.
        const size_t end = std::min(dirs.find(':'), dirs.size());
        addDefaults(dirs.substr(0, end));
        dirs.remove_prefix(std::min(end + 1, dirs.size()));
    }
    // The installation's folder comes last; it is skipped when empty or relative, and not added
    // again when an XDG folder already named the same file.
    addDefaults(environment.installConfigDir);
    return files;
}

Settings::Settings(SettingsFiles files) : files_(std::move(files)) {}

Settings::Settings(std::string directory) { files_.file = Join(std::move(directory), kSettingsFileName); }

std::optional<bool> Settings::Find(const char* section, const char* key) const {
    // A value from the user's file wins; otherwise each defaults file is tried in order.
    if (!files_.file.empty())
        if (const std::optional<bool> value = IniFile(files_.file).FindBool(section, key)) return value;
    for (const std::string& defaults : files_.defaults)
        if (const std::optional<bool> value = IniFile(defaults).FindBool(section, key)) return value;
    return std::nullopt;
}

bool Settings::LoadAtStartUp() {
    // Only the layout is kept in memory; the version-check answer is returned and not stored.
    seriesLayout_ = Find(kDataLayout.section, kDataLayout.name).value_or(kDataLayout.defaultValue);
    return ReadVersionCheck();
}

bool Settings::ReadVersionCheck() const {
    return Find(kVersionCheck.section, kVersionCheck.name).value_or(kVersionCheck.defaultValue);
}

void Settings::PrepareWrite() const {
    if (files_.file.empty()) throw EIniFileException(files_.problem);
    // A portable copy's folder exists already, so nothing is made.
    if (!files_.makeFolder) return;
    const std::filesystem::path folder = std::filesystem::path(files_.file).parent_path();
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) throw EIniFileException(files_.file, error.message());
}

void Settings::WriteSeriesLayout(bool series) {
    PrepareWrite();
    IniFile(files_.file).WriteBool(kDataLayout.section, kDataLayout.name, series);
    // The layout in memory changes only after the write succeeded; an exception leaves it as it
    // was.
    seriesLayout_ = series;
}

void Settings::WriteVersionCheck(bool check) {
    PrepareWrite();
    IniFile(files_.file).WriteBool(kVersionCheck.section, kVersionCheck.name, check);
}

std::string Settings::ReadLastFolder() const {
    // The last folder is read only from the user's file, never from the defaults.
    if (files_.file.empty()) return {};
    const std::optional<std::string> text = IniFile(files_.file).FindString(kFolderSection, kLastFolderKey);
    if (!text) return {};
    // Text that Decode rejects counts as no folder kept.
    return Decode(*text).value_or(std::string());
}

void Settings::WriteLastFolder(const std::string& folder) {
    PrepareWrite();
    IniFile(files_.file).WriteString(kFolderSection, kLastFolderKey, Encode(folder));
}

}  // namespace dopas::config
