#include "dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

#include "config/Settings.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"

namespace dopas {

namespace {

const char* const kSeriesExample = "x[1]\nx[2]\nx[3]\n...\nx[n]\ny[1]\ny[2]\ny[3]\n...\ny[n]";
const char* const kAlternatingExample = "x[1]\ny[1]\nx[2]\ny[2]\nx[3]\ny[3]\n...\nx[n]\ny[n]";

}  // namespace

SettingsDialog::SettingsDialog(config::Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settings_(settings) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    // Tahoma is a narrowed Verdana; its stand-in, DejaVu Sans, is Verdana's
    // width, so the condensed face keeps the texts inside their boxes.
    QFont tahoma = WindowsFont(QStringLiteral("Tahoma"), 11);
    tahoma.setStretch(QFont::SemiCondensed);
    setFont(tahoma);
    setFixedSize(346, 229);

    auto* fileGroup = new QGroupBox(QStringLiteral("Zapisywanie i odczytywanie danych :"), this);
    fileGroup->setGeometry(64, 8, 193, 185);

    layoutBox_ = new QComboBox(fileGroup);
    layoutBox_->setObjectName(QStringLiteral("layoutBox"));
    layoutBox_->setGeometry(16, 24, 159, 21);
    layoutBox_->addItems({QStringLiteral("Seriami danych"), QStringLiteral("Przemiennie")});
    // activated: the user's choice only, not the index set below.
    Connect(layoutBox_, &QComboBox::activated, this, [this] { layoutChosen(); });

    auto* layoutCaption =
        new QLabel(QStringLiteral("Sposób w jaki będą zapisywane i wczytywane dane z plików :"), fileGroup);
    layoutCaption->setGeometry(16, 48, 159, 26);
    layoutCaption->setWordWrap(true);
    layoutCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    exampleBox_ = new QPlainTextEdit(fileGroup);
    exampleBox_->setObjectName(QStringLiteral("exampleBox"));
    exampleBox_->setGeometry(16, 80, 159, 89);
    exampleBox_->setReadOnly(true);
    exampleBox_->setFocusPolicy(Qt::StrongFocus);  // read-only, yet in the tab order
    exampleBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    exampleBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    versionCheckBox_ =
        new QCheckBox(QStringLiteral("Sprawdzaj czy jest nowa wersja programu przy uruchamianiu"), this);
    versionCheckBox_->setObjectName(QStringLiteral("versionCheckBox"));
    // The box widens into the free margin when this style's tick and text
    // need a few pixels more than the design's 321.
    versionCheckBox_->setGeometry(8, 199, std::clamp(versionCheckBox_->sizeHint().width(), 321, 346 - 8), 17);
    versionCheckBox_->setToolTip(QStringLiteral("Przy włączonej opcji i przy braku lub obciążonym połączeniu "
                                                "internetowym program będzie się wolniej uruchamiał"));

    setTabOrder(versionCheckBox_, layoutBox_);
    setTabOrder(layoutBox_, exampleBox_);
    versionCheckBox_->setFocus();

    // The layout in force (not the file's "Dane") and the file's "Wersja".
    layoutBox_->setCurrentIndex(settings_.SeriesLayout() ? 0 : 1);
    versionCheckBox_->setChecked(settings_.ReadVersionCheck());
    layoutChosen();
}

void SettingsDialog::layoutChosen() {
    switch (layoutBox_->currentIndex()) {
        case 0: exampleBox_->setPlainText(QString::fromUtf8(kSeriesExample)); break;
        case 1: exampleBox_->setPlainText(QString::fromUtf8(kAlternatingExample)); break;
        default: break;
    }
}

void SettingsDialog::saveSettings() {
    switch (layoutBox_->currentIndex()) {
        case 0: settings_.WriteSeriesLayout(true); break;
        case 1: settings_.WriteSeriesLayout(false); break;
        default: break;
    }
    settings_.WriteVersionCheck(versionCheckBox_->isChecked());
}

void SettingsDialog::done(int result) {
    if (SaveSettingsOrLetGo()) QDialog::done(result);
}

bool SettingsDialog::SaveSettingsOrLetGo() {
    try {
        saveSettings();
        return true;
    } catch (const std::exception& error) {
        // Qt cannot carry an exception out of a close, so the report is
        // shown here. A window that could never close would trap the user:
        // after the report they may leave without saving.
        ShowException(error);
        const MsgResult answer = Dialogs().MessageBox(
            this, QStringLiteral("Nie udało się zapisać ustawień.\nCzy zamknąć okno bez zapisania ustawień?"),
            windowTitle(), MsgIcon::Question, MsgButtons::YesNo);
        return answer == MsgResult::Yes;
    }
}

}  // namespace dopas
