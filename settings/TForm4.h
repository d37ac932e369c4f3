#pragma once
// The settings window "Ustawienia programu": the layout of data files and
// the version check at start-up. It shows the layout in force and the
// file's "Wersja" when it opens, and writes both settings to dopas.ini
// whenever it closes.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;  // 0 "Seriami danych", 1 "Przemiennie"
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;  // example of the chosen layout
    QCheckBox* CheckBox1 = nullptr;   // version check at start-up

    void FormCreate();
    void ComboBox1Change();
    // Writes "Dane" (then sets Form1->FSeriesLayout) and "Wersja"; throws
    // EIniFileException at the write that fails.
    void FormClose();

    // Every way of closing (close button, system menu, Alt+F4, Escape,
    // close()) ends here, so the settings are written on each of them.
    void done(int result) override;

private:
    // Runs FormClose. When the file cannot be written the error is
    // reported and the user decides whether to close without saving.
    bool SaveSettingsOrLetGo();
};

extern TForm4* Form4;
