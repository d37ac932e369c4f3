/*
 * Builds the main window of a least-squares polynomial fit: a fixed-size form with two scroll bars
 * for point count and degree, a grid of X/Y cells, a read-only result box, and buttons that run
 * the fit and open the chart, about and settings windows. The constructor lays out the controls,
 * then the menus, then the handler connections. Create then runs FormCreate, which reads two ini
 * flags, may end start-up through the library check, and sets the starting counts. Scroll-bar
 * changes keep FLastIndex, FDegree, the labels and the grid columns in step through
 * ApplyPointCount. Button1Click validates the grid text and streams the fit's text and points
 * through a sink into Memo1 and the global Form3's series.
 */
#include "app/TForm1.h"

#include <QAction>
#include <algorithm>
#include <memory>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "chart/TForm3.h"
#include "fit/Fit.h"
#include "platform/DynamicLibrary.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/gui/Application.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Glyphs.h"
#include "platform/gui/TScrollBar.h"
#include "platform/gui/TStringGrid.h"
#include "settings/TForm2.h"
#include "settings/TForm4.h"

// Starts null; nothing in this file assigns it.
TForm1* Form1 = nullptr;

namespace {

const QString kFileFilter = QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)");
// Grid height in pixels for up to ten points (FLastIndex at most 9). ApplyPointCount switches to
// FScrollGridHeight once more columns appear.
constexpr int kGridDesignHeight = 82;
const QColor kNavy(0x00, 0x00, 0x80);

// Sizes the label to its text. Labels created empty get sized again when SetLabel fills them.
QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QFrame* NewPanel(QWidget* parent, const QRect& bounds) {
    // Lowered outer and raised inner bevel: an etched frame.
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->setGeometry(bounds);
    return panel;
}

// Writes the computation's output into the result box and the chart
// window's series as it is produced.
class WindowFitSink : public dopas::fit::FitSink {
public:
    // Borrows both pointers, so the memo and chart window must outlive the sink. In Button1Click
    // the sink lives only for the RunFit call.
    WindowFitSink(QPlainTextEdit* memo, TForm3* chart) : memo_(memo), chart_(chart) {}

    void AppendLine(const std::string& line) override { memo_->appendPlainText(QString::fromStdString(line)); }

    void AddPoint(dopas::fit::Series series, double x, double y, const std::string& label,
                  std::uint32_t colour) override {
        Target(series)->AddXY(x, y, label, colour);
    }

private:
    // Points maps to Series1 and Curve to Series2. Deviations, and any other value, reach the
    // fall-through return and get Series3.
    dopas::ChartSeries* Target(dopas::fit::Series series) const {
        switch (series) {
            case dopas::fit::Series::Points: return chart_->Series1;
            case dopas::fit::Series::Curve: return chart_->Series2;
            case dopas::fit::Series::Deviations: break;
        }
        return chart_->Series3;
    }

    QPlainTextEdit* memo_;
    TForm3* chart_;
};

// Shows the wait cursor for its lifetime, whichever way the computation ends.
class WaitCursor {
public:
    // Qt stacks override cursors: each construction pushes one, and the destructor pops exactly
    // that one.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Hands the computation's abscissa range back to the window's fields, also
// when the computation ends with an error.
class RangeWriteBack {
public:
    RangeWriteBack(dopas::fit::FitRange& range, TForm1& form) : range_(range), form_(form) {}
    // Runs on scope exit, including when RunFit throws. FMinX, FMaxX and FStep therefore hold
    // whatever the range contains at that point, changed or not.
    ~RangeWriteBack() {
        form_.FMinX = range_.minX;
        form_.FMaxX = range_.maxX;
        form_.FStep = range_.step;
    }
    RangeWriteBack(const RangeWriteBack&) = delete;
    RangeWriteBack& operator=(const RangeWriteBack&) = delete;

private:
    dopas::fit::FitRange& range_;
    TForm1& form_;
};

using SprVerFunction = unsigned char (*)(const char*, const char*, const char*, int);

}  // namespace

// Title, system menu, minimize and close buttons, but no maximize button, which fits the fixed
// size set below.
TForm1::TForm1(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      SaveDialog1(dopas::TFileDialog::Kind::Save, kFileFilter, QStringLiteral("txt")),
      OpenDialog1(dopas::TFileDialog::Kind::Open, kFileFilter, QStringLiteral("txt")) {
    setWindowTitle(QStringLiteral("Dopasowik v1.5.7.2"));
    // All child geometry below uses absolute pixel positions that assume this size.
    setFixedSize(599, 399);
    setFont(dopas::WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Must be filled before BuildMenus, which indexes it by position. FormCreate later takes index
    // 4 for the compute button.
    ImageList1 = {dopas::GlyphIcon(dopas::Glyph::Load), dopas::GlyphIcon(dopas::Glyph::Save),
                  dopas::GlyphIcon(dopas::Glyph::Clear), dopas::GlyphIcon(dopas::Glyph::Clipboard),
                  dopas::GlyphIcon(dopas::Glyph::Compute)};
    BuildControls();
    BuildMenus();
    ConnectHandlers();
    // Centres the window on the primary screen's available area. With no screen, the window stays
    // where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
    Label14 = new QLabel(QStringLiteral("Dopasowik - metoda najmniejszych kwadratów"), this);
    Label14->setGeometry(16, 8, 569, 22);
    Label14->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label14->setFont(dopas::WindowsFont(QStringLiteral("Arial"), 19, true));
    QPalette navyText = Label14->palette();
    navyText.setColor(QPalette::WindowText, kNavy);
    Label14->setPalette(navyText);

    Panel1 = NewPanel(this, QRect(16, 40, 161, 97));
    Label1 = NewLabel(Panel1, QStringLiteral("Ilosc punktów funkcji :"), 16, 8);
    Label3 = NewLabel(Panel1, QString(), 128, 8);
    ScrollBar1 = new dopas::TScrollBar(Qt::Horizontal, Panel1);
    ScrollBar1->setGeometry(16, 24, 129, 16);
    // Positions 2 to 1000 are point counts. ScrollBar1Change turns them into FLastIndex 1 to 999,
    // the same bounds ApplyPointCount clamps to.
    ScrollBar1->setRange(2, 1000);
    ScrollBar1->setValue(2);
    ScrollBar1->SetLargeChange(10);
    ScrollBar1->SetSmallChange(1);
    Label2 = NewLabel(Panel1, QStringLiteral("Stopien wielomianu :"), 16, 48);
    Label4 = NewLabel(Panel1, QString(), 120, 48);
    ScrollBar2 = new dopas::TScrollBar(Qt::Horizontal, Panel1);
    ScrollBar2->setGeometry(16, 64, 129, 16);
    // The maximum of the design; FormCreate sets the one that holds.
    ScrollBar2->setRange(1, 100);
    ScrollBar2->setValue(1);
    ScrollBar2->SetLargeChange(1);
    ScrollBar2->SetSmallChange(1);

    Label13 = NewLabel(this, QStringLiteral("Postać wielomianu aproksymujacego :"), 192, 43);
    Label13->setFont(dopas::WindowsFont(QStringLiteral("Arial"), 13, true));
    Label13->adjustSize();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(192, 65, 385, 200);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    Panel2 = NewPanel(this, QRect(16, 152, 121, 97));
    BitBtn1 = new QPushButton(QStringLiteral("Oblicz"), Panel2);
    BitBtn1->setGeometry(16, 16, 89, 25);
    BitBtn2 = new QPushButton(dopas::GlyphIcon(dopas::Glyph::Chart), QStringLiteral("Wykres"), Panel2);
    BitBtn2->setGeometry(16, 56, 89, 25);
    // Button1Click enables it once the grid validates. Either scroll bar's change handler disables
    // it again.
    BitBtn2->setEnabled(false);
    BitBtn3 = new QPushButton(dopas::GlyphIcon(dopas::Glyph::About), QString(), this);
    BitBtn3->setGeometry(152, 168, 26, 26);
    BitBtn3->setToolTip(QStringLiteral("Informacje o programie"));
    BitBtn4 = new QPushButton(dopas::GlyphIcon(dopas::Glyph::Settings), QString(), this);
    BitBtn4->setGeometry(152, 208, 26, 26);
    BitBtn4->setToolTip(QStringLiteral("Ustawienia programu"));
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) button->setAutoDefault(false);

    Label5 = NewLabel(this, QStringLiteral("Punkty do obilczenia funkcji :"), 16, 264);
    Label5->setFont(dopas::WindowsFont(QStringLiteral("Arial"), 12));
    Label5->adjustSize();
    StringGrid1 = new dopas::TStringGrid(3, this);
    StringGrid1->setGeometry(16, 280, 569, kGridDesignHeight);
    // Layout: column 0 holds the row headings X and Y, and row 0 holds the point numbers. Point
    // k's values sit in column k, rows 1 and 2. FormCreate resets this design count.
    StringGrid1->SetColCount(5);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);

    // Never shown: it sits below the client area and is hidden.
    GroupBox1 = new QGroupBox(QStringLiteral("Dane :"), this);
    GroupBox1->setGeometry(16, 428, 89, 41);
    Label8 = NewLabel(GroupBox1, QStringLiteral("n :"), 16, 16);
    Label10 = NewLabel(GroupBox1, QString(), 32, 16);
    Label9 = NewLabel(GroupBox1, QStringLiteral("m :"), 48, 16);
    Label11 = NewLabel(GroupBox1, QString(), 64, 16);
    GroupBox1->setVisible(false);

    // Tab order runs from the scroll bars through the grid, then the chart and compute buttons,
    // then the two icon buttons, and ends at the result box.
    QWidget::setTabOrder(ScrollBar1, ScrollBar2);
    QWidget::setTabOrder(ScrollBar2, StringGrid1);
    QWidget::setTabOrder(StringGrid1, BitBtn2);
    QWidget::setTabOrder(BitBtn2, BitBtn1);
    QWidget::setTabOrder(BitBtn1, BitBtn3);
    QWidget::setTabOrder(BitBtn3, BitBtn4);
    QWidget::setTabOrder(BitBtn4, Memo1);
}

void TForm1::BuildMenus() {
    PopupMenu1 = new QMenu(this);
    // Icons come from ImageList1 by index: 3 is clipboard, 1 is save, 0 is load, 2 is clear.
    Doschowka1 = PopupMenu1->addAction(ImageList1[3], QStringLiteral("Do schowka"));
    Zapiszwynikdopliku1 = PopupMenu1->addAction(ImageList1[1], QStringLiteral("Zapisz wynik do pliku"));
    PopupMenu2 = new QMenu(this);
    Wczytajdane1 = PopupMenu2->addAction(ImageList1[0], QStringLiteral("Wczytaj dane"));
    Zapiszdane1 = PopupMenu2->addAction(ImageList1[1], QStringLiteral("Zapisz dane"));
    Wyczypola1 = PopupMenu2->addAction(ImageList1[2], QStringLiteral("Wyczyść pola"));
}

void TForm1::ConnectHandlers() {
    // The scroll bars report through TScrollBar's own change callback, not a Qt signal.
    ScrollBar1->SetOnChange([this] { ScrollBar1Change(); });
    ScrollBar2->SetOnChange([this] { ScrollBar2Change(); });
    dopas::Connect(BitBtn1, &QPushButton::clicked, this, [this] { Button1Click(); });
    dopas::Connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    dopas::Connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    dopas::Connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    dopas::Connect(StringGrid1, &dopas::TStringGrid::Exited, this, [this] { StringGrid1Exit(); });
    dopas::Connect(Doschowka1, &QAction::triggered, this, [this] { Doschowka1Click(); });
    dopas::Connect(Zapiszwynikdopliku1, &QAction::triggered, this, [this] { Zapiszwynikdopliku1Click(); });
    dopas::Connect(Wczytajdane1, &QAction::triggered, this, [this] { Wczytajdane1Click(); });
    dopas::Connect(Zapiszdane1, &QAction::triggered, this, [this] { Zapiszdane1Click(); });
    dopas::Connect(Wyczypola1, &QAction::triggered, this, [this] { Wyczypola1Click(); });
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport to place the menu under the cursor.
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(StringGrid1->viewport()->mapToGlobal(at)); });
}

bool TForm1::Create() {
    FormCreate();
    return !endStartUp_;
}

void TForm1::FormCreate() {
    // Ends in '/', so file names such as dopas.ini can be appended directly.
    FExeDir = QFileInfo(dopas::ExeName()).absolutePath().toStdString() + '/';
    bool checkVersion = true;
    {
        // The ini file is read inside its own block and released before the version check. Both
        // keys default to true when missing.
        const dopas::TIniFile ini(FExeDir + "dopas.ini");
        FSeriesLayout = ini.ReadBool("Ustawienia", "Dane", true);
        checkVersion = ini.ReadBool("Ustawienia", "Wersja", true);
    }
    // A missing library only warns and returns false, so start-up goes on. A true answer sets
    // endStartUp_ and skips all setup below, leaving the controls in their design state.
    if (checkVersion && CheckForUpdate(1)) {
        endStartUp_ = true;
        return;
    }
    BitBtn1->setIcon(ImageList1[4]);
    FLastIndex = 1;
    FDegree = 1;
    // Start state: 2 points (FLastIndex 1) and degree 1.
    ScrollBar1->SetPosition(2);
    ScrollBar2->SetPosition(1);
    SetLabel(Label3, ScrollBar1->Position());
    SetLabel(Label4, ScrollBar2->Position());
    SetLabel(Label10, FLastIndex);
    SetLabel(Label11, FDegree);
    // Three columns: the heading column plus the two points.
    StringGrid1->SetColCount(ScrollBar1->Position() + 1);
    // The degree's upper bound is FLastIndex, the point count minus one: 2 points allow only
    // degree 1.
    ScrollBar2->SetMax(FLastIndex);
    StringGrid1->SetCell(0, 1, QStringLiteral("X"));
    StringGrid1->SetCell(0, 2, QStringLiteral("Y"));
    StringGrid1->SetCell(1, 0, QStringLiteral("(1)"));
    StringGrid1->SetCell(2, 0, QStringLiteral("(2)"));
    // Design height plus a scroll bar's extent. This leaves room for the horizontal scroll bar
    // once the columns overflow the width.
    FScrollGridHeight = StringGrid1->height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

bool TForm1::CheckForUpdate(int flag) {
    const dopas::DynamicLibrary library("kestro.dll", FExeDir);
    if (!library.IsLoaded()) {
        dopas::Dialogs().MessageBox(this, QStringLiteral("Nie znaleziono wymaganej biblioteki 'kestro.dll'"),
                                    QStringLiteral("Ostrzeżenie"), dopas::MsgIcon::Warning,
                                    dopas::MsgButtons::Ok);
        return false;
    }
    // A missing symbol returns false without any message, unlike a missing library.
    const auto sprVer = reinterpret_cast<SprVerFunction>(library.Symbol("_SprVer"));
    if (!sprVer) return false;
    // The answer is one byte: only the low byte of the register counts.
    return sprVer("dopas", "1.5.7.2", "Dopasowik", flag) != 0;
}

void TForm1::SetLabel(QLabel* label, int value) {
    label->setText(QString::fromStdString(dopas::IntToStr(value)));
    // Resizing lets the label grow with its digits, for example from "2" to "1000".
    label->adjustSize();
}

void TForm1::ScrollBar1Change() {
    BitBtn2->setEnabled(false);
    // Position 10 gives FLastIndex 9, the index of the tenth point. Button1Click counts points
    // from 0.
    FLastIndex = ScrollBar1->Position() - 1;
    ApplyPointCount();
}

void TForm1::ScrollBar2Change() {
    // The degree does not change the grid layout, so only the labels are refreshed. Label10 is
    // rewritten here as well.
    BitBtn2->setEnabled(false);
    FDegree = ScrollBar2->Position();
    SetLabel(Label4, ScrollBar2->Position());
    SetLabel(Label10, FLastIndex);
    SetLabel(Label11, FDegree);
}

// Every step reads FLastIndex afresh: moving ScrollBar1 runs
// ScrollBar1Change, which sets FLastIndex and runs this method once more,
// nested, before this call goes on.
void TForm1::ApplyPointCount() {
    // Keeps FLastIndex within 1 to 999, matching ScrollBar1's range of 2 to 1000 points.
    FLastIndex = std::clamp(FLastIndex, 1, 999);
    ScrollBar1->SetPosition(FLastIndex + 1);
    // The degree bound follows the points: 5 points (FLastIndex 4) allow degrees up to 4.
    ScrollBar2->SetMax(FLastIndex);
    // Eleven or more points (FLastIndex above 9) switch to the taller height.
    StringGrid1->setFixedHeight(FLastIndex > 9 ? FScrollGridHeight : kGridDesignHeight);
    SetLabel(Label3, FLastIndex + 1);
    SetLabel(Label10, FLastIndex);
    // Columns are the points plus the heading column. FLastIndex 4 gives 6 columns, headed (1) to
    // (5).
    StringGrid1->SetColCount(FLastIndex + 2);
    for (int k = 1; k <= FLastIndex + 1; ++k)
        StringGrid1->SetCell(k, 0, QStringLiteral("(%1)").arg(QString::fromStdString(dopas::IntToStr(k))));
}

void TForm1::StringGrid1Exit() { StringGrid1->ClearSelectionRect(); }

char TForm1::DecimalSeparator() const {
    const QString point = QLocale::system().decimalPoint();
    // Uses only the first character of the locale's decimal point, as Latin-1. An empty string
    // falls back to '.'.
    return point.isEmpty() ? '.' : point.front().toLatin1();
}

void TForm1::Button1Click() {
    // Commits first, so a cell still being edited is included in the read.
    StringGrid1->CommitEdit();
    std::vector<std::string> xTexts;
    std::vector<std::string> yTexts;
    // Collects FLastIndex+1 raw text pairs from columns 1 onward, X in row 1 and Y in row 2.
    // Parsing with the separator is left to the fit code.
    for (int point = 0; point <= FLastIndex; ++point) {
        xTexts.push_back(StringGrid1->Cell(point + 1, 1).toStdString());
        yTexts.push_back(StringGrid1->Cell(point + 1, 2).toStdString());
    }
    const char separator = DecimalSeparator();
    // Returns before touching the memo, the series or the chart button, so earlier results stay on
    // screen.
    if (const auto invalid = dopas::fit::FindInvalidCell(xTexts, yTexts, separator)) {
        const char* message =
            *invalid == dopas::fit::CellKind::X ? dopas::fit::kInvalidNumberX : dopas::fit::kInvalidNumberY;
        dopas::Dialogs().MessageBox(this, QString::fromUtf8(message),
                                    QString::fromUtf8(dopas::fit::kInvalidNumberCaption), dopas::MsgIcon::Error,
                                    dopas::MsgButtons::Ok);
        return;
    }
    // Old output is cleared before the fit, so after a singular or throwing fit only what the sink
    // wrote remains. Form3 must already exist.
    BitBtn2->setEnabled(true);
    Memo1->clear();
    Form3->Series1->Clear();
    Form3->Series2->Clear();
    Form3->Series3->Clear();

    dopas::fit::FitOutcome outcome;
    {
        const WaitCursor wait;
        WindowFitSink sink(Memo1, Form3);
        // Seeded from the window's fields. Whatever RunFit leaves in the range is copied back by
        // writeBack.
        dopas::fit::FitRange range{FMinX, FMaxX, FStep};
        const RangeWriteBack writeBack(range, *this);
        outcome = dopas::fit::RunFit(xTexts, yTexts, FDegree, separator, sink, range);
    }
    // Only the Singular outcome shows a message here. Other outcomes show nothing from this
    // method.
    if (outcome == dopas::fit::FitOutcome::Singular)
        dopas::Dialogs().MessageBox(this, QString::fromUtf8(dopas::fit::kSingularMessage), QStringLiteral("Warning"),
                                    dopas::MsgIcon::Warning, dopas::MsgButtons::Ok);
}

void TForm1::BitBtn2Click() {
    // Also brings an already-open chart window to the front and gives it focus.
    Form3->show();
    Form3->raise();
    Form3->activateWindow();
}

void TForm1::BitBtn3Click() {
    // Form2 points at the modal window only during exec. It is reset to null before the unique_ptr
    // deletes the window at the end of scope.
    const auto window = std::make_unique<TForm2>(this);
    Form2 = window.get();
    Form2->exec();
    Form2 = nullptr;
}

void TForm1::BitBtn4Click() {
    // Same pattern as the about window: Form4 is valid only while the settings dialog runs.
    const auto window = std::make_unique<TForm4>(this);
    Form4 = window.get();
    Form4->exec();
    Form4 = nullptr;
}
