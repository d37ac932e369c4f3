#pragma once
// The program's settings and the file that keeps them between runs,
// dopas.ini beside the executable: section "Ustawienia", key "Dane" (the
// layout of data files: 1 the series layout, 0 the alternating one) and key
// "Wersja" (1: run the version check at start-up). A missing file or key,
// or a value that is not a whole number, means 1. Every key and default is
// declared here and nowhere else.

#include <string>

namespace dopas::config {

inline constexpr const char* kSettingsFileName = "dopas.ini";

class Settings {
public:
    // `directory`: the folder of dopas.ini, with or without a final '/'.
    explicit Settings(std::string directory);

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
    std::string path_;
    bool seriesLayout_ = true;
};

}  // namespace dopas::config
