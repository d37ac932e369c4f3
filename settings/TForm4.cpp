#include "settings/TForm4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

#include "app/TForm1.h"
#include "platform/IniFile.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"

TForm4* Form4 = nullptr;

namespace {

const char* const kSection = "Ustawienia";
const char* const kFileName = "dopas.ini";

const char* const kSeriesExample = "x[1]\nx[2]\nx[3]\n...\nx[n]\ny[1]\ny[2]\ny[3]\n...\ny[n]";
const char* const kAlternatingExample = "x[1]\ny[1]\nx[2]\ny[2]\nx[3]\ny[3]\n...\nx[n]\ny[n]";

}  // namespace

TForm4::TForm4(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    // Tahoma is a narrowed Verdana; its stand-in, DejaVu Sans, is Verdana's
    // width, so the condensed face keeps the texts inside their boxes.
    QFont tahoma = dopas::WindowsFont(QStringLiteral("Tahoma"), 11);
    tahoma.setStretch(QFont::SemiCondensed);
    setFont(tahoma);
    setFixedSize(346, 229);

    GroupBox1 = new QGroupBox(QStringLiteral("Zapisywanie i odczytywanie danych :"), this);
    GroupBox1->setGeometry(64, 8, 193, 185);

    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setGeometry(16, 24, 159, 21);
    ComboBox1->addItems({QStringLiteral("Seriami danych"), QStringLiteral("Przemiennie")});
    // activated: the user's choice only, not the index FormCreate sets.
    dopas::Connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });

    Label1 = new QLabel(QStringLiteral("Sposób w jaki będą zapisywane i wczytywane dane z plików :"), GroupBox1);
    Label1->setGeometry(16, 48, 159, 26);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setGeometry(16, 80, 159, 89);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::StrongFocus);  // read-only, yet in the tab order
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    CheckBox1 = new QCheckBox(QStringLiteral("Sprawdzaj czy jest nowa wersja programu przy uruchamianiu"), this);
    // The box widens into the free margin when this style's tick and text
    // need a few pixels more than the design's 321.
    CheckBox1->setGeometry(8, 199, std::clamp(CheckBox1->sizeHint().width(), 321, 346 - 8), 17);
    CheckBox1->setToolTip(QStringLiteral("Przy włączonej opcji i przy braku lub obciążonym połączeniu "
                                         "internetowym program będzie się wolniej uruchamiał"));

    setTabOrder(CheckBox1, ComboBox1);
    setTabOrder(ComboBox1, Memo1);
    CheckBox1->setFocus();

    FormCreate();
}

void TForm4::FormCreate() {
    const dopas::TIniFile ini(Form1->FExeDir + kFileName);
    ComboBox1->setCurrentIndex(Form1->FSeriesLayout ? 0 : 1);
    CheckBox1->setChecked(ini.ReadBool(kSection, "Wersja", true));
    ComboBox1Change();
}

void TForm4::ComboBox1Change() {
    switch (ComboBox1->currentIndex()) {
        case 0: Memo1->setPlainText(QString::fromUtf8(kSeriesExample)); break;
        case 1: Memo1->setPlainText(QString::fromUtf8(kAlternatingExample)); break;
        default: break;
    }
}

void TForm4::FormClose() {
    dopas::TIniFile ini(Form1->FExeDir + kFileName);
    switch (ComboBox1->currentIndex()) {
        case 0:
            ini.WriteBool(kSection, "Dane", true);
            Form1->FSeriesLayout = true;
            break;
        case 1:
            ini.WriteBool(kSection, "Dane", false);
            Form1->FSeriesLayout = false;
            break;
        default: break;
    }
    ini.WriteBool(kSection, "Wersja", CheckBox1->isChecked());
}

void TForm4::done(int result) {
    if (SaveSettingsOrLetGo()) QDialog::done(result);
}

bool TForm4::SaveSettingsOrLetGo() {
    try {
        FormClose();
        return true;
    } catch (const std::exception& error) {
        // Qt cannot carry an exception out of a close, so the report is
        // shown here. A window that could never close would trap the user:
        // after the report they may leave without saving.
        dopas::ShowException(error);
        const dopas::MsgResult answer = dopas::Dialogs().MessageBox(
            this, QStringLiteral("Nie udało się zapisać ustawień.\nCzy zamknąć okno bez zapisania ustawień?"),
            windowTitle(), dopas::MsgIcon::Question, dopas::MsgButtons::YesNo);
        return answer == dopas::MsgResult::Yes;
    }
}
