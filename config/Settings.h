#pragma once
// The program's settings and the file that keeps them between runs,
// dopas.ini beside the executable (or, where that folder is not writable,
// as after a system-wide install, in the user's configuration folder):
// section "Ustawienia", key "Dane" (the
// layout of data files: 1 the series layout, 0 the alternating one) and key
// "Wersja" (1: run the version check at start-up). A missing file or key,
// or a value that is not a whole number, means 1. Every key and default is
// declared here and nowhere else.

#include <string>

namespace dopas::config {

inline constexpr const char* kSettingsFileName = "dopas.ini";

class Settings {
public:
    // `directory`: the folder of dopas.ini (the executable's), with or
    // without a final '/'. `userDirectory`, when given, takes its place when
    // `directory` holds no dopas.ini and the user may not write there; a
    // dopas.ini beside the executable always wins. Written there, the file's
    // folder is made first.
    explicit Settings(std::string directory, std::string userDirectory = {});

    // The full path of dopas.ini.
    const std::string& FilePath() const { return path_; }

    // Start-up: reads both keys; the data layout takes effect at once, and
    // the answer tells whether to run the version check. Never creates the
    // file.
    bool LoadAtStartUp();

    // The data layout in force: true for the series layout ("Seriami
    // danych": all x values, then all y values), false for the alternating
    // one ("Przemiennie"). Loads and saves of points read it afresh.
    bool SeriesLayout() const { return seriesLayout_; }
    void SetSeriesLayout(bool series) { seriesLayout_ = series; }

    // "Wersja" as the file holds it now.
    bool ReadVersionCheck() const;

    // Write one key each ("1" or "0"), keeping the file's other lines in
    // place. WriteSeriesLayout puts the layout in force once written. Both
    // throw EIniFileException ("Unable to write to <path>").
    void WriteSeriesLayout(bool series);
    void WriteVersionCheck(bool check);

private:
    void MakeFolder() const;

    std::string path_;
    std::string userDirectory_;  // made before a write, when the file lives there
    bool seriesLayout_ = true;
};

}  // namespace dopas::config
