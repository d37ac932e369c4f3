#pragma once
// The settings window "Ustawienia programu": the layout of data files and
// the version check at start-up. It shows the layout in force and the
// file's "Wersja" when it opens, and writes both settings whenever it
// closes.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace dopas {

namespace config {
class Settings;
}

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(config::Settings& settings, QWidget* parent = nullptr);

    // Every way of closing (close button, system menu, Alt+F4, Escape,
    // close()) ends here, so the settings are written on each of them.
    void done(int result) override;

private:
    // Shows the example of the chosen layout.
    void layoutChosen();
    // Writes "Dane" (then puts the layout in force) and "Wersja"; throws
    // EIniFileException at the write that fails.
    void saveSettings();
    // Runs saveSettings. When the file cannot be written the error is
    // reported and the user decides whether to close without saving.
    bool SaveSettingsOrLetGo();

    config::Settings& settings_;
    QComboBox* layoutBox_ = nullptr;       // 0 "Seriami danych", 1 "Przemiennie"
    QPlainTextEdit* exampleBox_ = nullptr;  // example of the chosen layout
    QCheckBox* versionCheckBox_ = nullptr;  // version check at start-up
};

}  // namespace dopas
