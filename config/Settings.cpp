#include "config/Settings.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/IniFile.h"

namespace dopas::config {

namespace {

struct BoolKey {
    const char* name;
    bool defaultValue;
};

constexpr const char* kSection = "Ustawienia";
constexpr BoolKey kDataLayout{"Dane", true};
constexpr BoolKey kVersionCheck{"Wersja", true};

bool Read(const std::string& path, const BoolKey& key) {
    return IniFile(path).ReadBool(kSection, key.name, key.defaultValue);
}

void Write(const std::string& path, const BoolKey& key, bool value) {
    IniFile(path).WriteBool(kSection, key.name, value);
}

std::string FileIn(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory + kSettingsFileName;
}

}  // namespace

Settings::Settings(std::string directory, std::string userDirectory) : path_(FileIn(directory)) {
    if (userDirectory.empty() || ::access(path_.c_str(), F_OK) == 0) return;
    const std::string folder = directory.empty() ? "." : directory;
    if (::access(folder.c_str(), W_OK) == 0) return;
    path_ = FileIn(userDirectory);
    userDirectory_ = std::move(userDirectory);
}

bool Settings::LoadAtStartUp() {
    seriesLayout_ = Read(path_, kDataLayout);
    return Read(path_, kVersionCheck);
}

bool Settings::ReadVersionCheck() const { return Read(path_, kVersionCheck); }

void Settings::MakeFolder() const {
    if (userDirectory_.empty()) return;
    std::error_code ignored;  // a folder that cannot be made shows as a failed write
    std::filesystem::create_directories(userDirectory_, ignored);
}

void Settings::WriteSeriesLayout(bool series) {
    MakeFolder();
    Write(path_, kDataLayout, series);
    seriesLayout_ = series;
}

void Settings::WriteVersionCheck(bool check) {
    MakeFolder();
    Write(path_, kVersionCheck, check);
}

}  // namespace dopas::config
