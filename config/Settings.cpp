#include "config/Settings.h"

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
    return TIniFile(path).ReadBool(kSection, key.name, key.defaultValue);
}

void Write(const std::string& path, const BoolKey& key, bool value) {
    TIniFile(path).WriteBool(kSection, key.name, value);
}

}  // namespace

Settings::Settings(std::string directory) : path_(std::move(directory)) {
    if (!path_.empty() && path_.back() != '/') path_ += '/';
    path_ += kSettingsFileName;
}

bool Settings::LoadAtStartUp() {
    seriesLayout_ = Read(path_, kDataLayout);
    return Read(path_, kVersionCheck);
}

bool Settings::ReadVersionCheck() const { return Read(path_, kVersionCheck); }

void Settings::WriteSeriesLayout(bool series) {
    Write(path_, kDataLayout, series);
    seriesLayout_ = series;
}

void Settings::WriteVersionCheck(bool check) { Write(path_, kVersionCheck, check); }

}  // namespace dopas::config
