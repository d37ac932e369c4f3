#include "mainwindow/MainWindow.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFutureWatcher>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <QShortcut>
#include <QUndoStack>
#include <QStyle>
#include <algorithm>
#include <memory>

#include "config/Settings.h"
#include "config/Version.h"
#include "config/VersionCheck.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/StatisticsDialog.h"
#include "fit/AccurateFit.h"
#include "fit/TrustText.h"
#include "mainwindow/ResultBox.h"
#include "fit/PlotData.h"
#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"
#include "widgets/Application.h"
#include "widgets/Fonts.h"
#include "widgets/Glyphs.h"
#include "widgets/ScrollBar.h"
#include "widgets/StringGrid.h"

namespace dopas {

namespace {

const QString kFileFilter = QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)");
constexpr int kGridDesignHeight = 82;
const QColor kNavy(0x00, 0x00, 0x80);

QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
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

void SetNumber(QLabel* label, int value) {
    label->setText(QString::fromStdString(IntToStr(value)));
    label->adjustSize();
}

// Writes the computation's output into the result box and the plot data as
// it is produced.
class WindowFitSink : public fit::FitSink {
public:
    WindowFitSink(QPlainTextEdit* resultBox, fit::PlotData& plot) : resultBox_(resultBox), plot_(plot) {}

    void Coefficient(int, double value) override { coefficients.push_back(value); }

    void AppendLine(const std::string& line) override { resultBox_->appendPlainText(QString::fromStdString(line)); }

    void AddPoint(fit::Series series, double x, double y, const std::string& label, std::uint32_t colour) override {
        plot_.Of(series).AddXY(x, y, label, colour);
    }

    std::vector<double> coefficients;  // highest power first, as found

private:
    QPlainTextEdit* resultBox_;
    fit::PlotData& plot_;
};

// Up to this degree the accurate fit and its comparison take a few
// milliseconds at 1000 points and run at once; above it they run off the
// user-interface thread, which never waits for them.
constexpr int kCheckAtOnceDegree = 30;

struct ReportCheck {
    fit::AccurateFit accurate;
    bool reliable = true;
};

ReportCheck CheckAgainstAccurateFit(const std::vector<double>& x, const std::vector<double>& y, int degree,
                                    const std::vector<double>& reported) {
    ReportCheck check;
    check.accurate = fit::FitAccurately(x, y, degree);
    check.reliable = fit::JudgeReport(x, y, reported, check.accurate).reliable;
    return check;
}

// Shows the wait cursor for its lifetime, whichever way the computation ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Names for screen readers: the two picture buttons by their tool tips;
// the scroll bars, the result box and the grid by the captions above them,
// which become their buddies.
void NameForScreenReaders(QWidget* window) {
    for (const char* name : {"aboutButton", "settingsButton"}) {
        auto* button = window->findChild<QPushButton*>(QLatin1String(name));
        button->setAccessibleName(button->toolTip());
    }
    const std::pair<const char*, QString> captioned[] = {
        {"pointCountBar", QStringLiteral("Ilosc punktów funkcji :")},
        {"degreeBar", QStringLiteral("Stopien wielomianu :")},
        {"resultBox", QStringLiteral("Postać wielomianu aproksymujacego :")},
        {"pointGrid", QStringLiteral("Punkty do obilczenia funkcji :")},
    };
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (const auto& [name, caption] : captioned) {
        auto* control = window->findChild<QWidget*>(QLatin1String(name));
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&caption](const QLabel* l) { return l->text() == caption; });
        if (label != labels.end()) (*label)->setBuddy(control);
        control->setAccessibleName(caption.chopped(2));
    }
}

}  // namespace

MainWindow::MainWindow(config::Settings& settings, fit::PlotData& plot, std::string exeDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      plot_(plot),
      exeDir_(std::move(exeDir)),
      saveDialog_(FileDialog::Kind::Save, kFileFilter, QStringLiteral("txt")),
      openDialog_(FileDialog::Kind::Open, kFileFilter, QStringLiteral("txt")),
      importDialog_(FileDialog::Kind::Open,
                    QStringLiteral("Pliki kolumn (*.csv *.tsv *.txt *.dat);;Wszystkie pliki (*.*)"), QString()) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("%1 v%2").arg(QString::fromUtf8(config::kProductName),
                                                 QString::fromUtf8(config::kVersion)));
    setFixedSize(599, 399);
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    icons_ = {GlyphIcon(Glyph::Load), GlyphIcon(Glyph::Save), GlyphIcon(Glyph::Clear), GlyphIcon(Glyph::Clipboard),
              GlyphIcon(Glyph::Compute)};
    undoStack_ = new QUndoStack(this);
    statistics_ = new StatisticsDialog(this);
    statistics_->ShowNoFit();
    undoStack_->setUndoLimit(100);
    BuildControls();
    BuildMenus();
    ConnectHandlers();
    NameForScreenReaders(this);
    // Files dropped on the window are opened as "Wczytaj dane" would.
    setAcceptDrops(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
    headingLabel_ = new QLabel(QStringLiteral("Dopasowik - metoda najmniejszych kwadratów"), this);
    headingLabel_->setObjectName(QStringLiteral("headingLabel"));
    headingLabel_->setGeometry(16, 8, 569, 22);
    headingLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headingLabel_->setFont(WindowsFont(QStringLiteral("Arial"), 19, true));
    QPalette navyText = headingLabel_->palette();
    navyText.setColor(QPalette::WindowText, kNavy);
    headingLabel_->setPalette(navyText);

    countPanel_ = NewPanel(this, QRect(16, 40, 161, 97));
    NewLabel(countPanel_, QStringLiteral("Ilosc punktów funkcji :"), 16, 8);
    pointCountLabel_ = NewLabel(countPanel_, QString(), 128, 8, "pointCountLabel");
    pointCountBar_ = new ScrollBar(Qt::Horizontal, countPanel_);
    pointCountBar_->setObjectName(QStringLiteral("pointCountBar"));
    pointCountBar_->setGeometry(16, 24, 129, 16);
    pointCountBar_->SetRange(2, 1000);
    pointCountBar_->SetPosition(2);
    pointCountBar_->SetLargeChange(10);
    pointCountBar_->SetSmallChange(1);
    NewLabel(countPanel_, QStringLiteral("Stopien wielomianu :"), 16, 48);
    degreeLabel_ = NewLabel(countPanel_, QString(), 120, 48, "degreeLabel");
    degreeBar_ = new ScrollBar(Qt::Horizontal, countPanel_);
    degreeBar_->setObjectName(QStringLiteral("degreeBar"));
    degreeBar_->setGeometry(16, 64, 129, 16);
    // The maximum of the design; Start() sets the one that holds.
    degreeBar_->SetRange(1, 100);
    degreeBar_->SetPosition(1);
    degreeBar_->SetLargeChange(1);
    degreeBar_->SetSmallChange(1);

    resultCaption_ = NewLabel(this, QStringLiteral("Postać wielomianu aproksymujacego :"), 192, 43);
    resultCaption_->setFont(WindowsFont(QStringLiteral("Arial"), 13, true));
    resultCaption_->adjustSize();
    resultBox_ = new ResultBox(this);
    resultBox_->setObjectName(QStringLiteral("resultBox"));
    resultBox_->setGeometry(192, 65, 385, 200);
    resultBox_->setReadOnly(true);
    resultBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
    resultBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resultBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resultBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    resultBox_->setContextMenuPolicy(Qt::CustomContextMenu);

    buttonPanel_ = NewPanel(this, QRect(16, 152, 121, 97));
    computeButton_ = new QPushButton(QStringLiteral("Oblicz"), buttonPanel_);
    computeButton_->setObjectName(QStringLiteral("computeButton"));
    computeButton_->setGeometry(16, 16, 89, 25);
    chartButton_ = new QPushButton(GlyphIcon(Glyph::Chart), QStringLiteral("Wykres"), buttonPanel_);
    chartButton_->setObjectName(QStringLiteral("chartButton"));
    chartButton_->setGeometry(16, 56, 89, 25);
    chartButton_->setEnabled(false);
    aboutButton_ = new QPushButton(GlyphIcon(Glyph::About), QString(), this);
    aboutButton_->setObjectName(QStringLiteral("aboutButton"));
    aboutButton_->setGeometry(152, 168, 26, 26);
    aboutButton_->setToolTip(QStringLiteral("Informacje o programie"));
    settingsButton_ = new QPushButton(GlyphIcon(Glyph::Settings), QString(), this);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    settingsButton_->setGeometry(152, 208, 26, 26);
    settingsButton_->setToolTip(QStringLiteral("Ustawienia programu"));
    for (QPushButton* button : {computeButton_, chartButton_, aboutButton_, settingsButton_}) {
        button->setAutoDefault(false);
        PressOnEnter(button);
    }

    gridCaption_ = NewLabel(this, QStringLiteral("Punkty do obilczenia funkcji :"), 16, 264);
    gridCaption_->setFont(WindowsFont(QStringLiteral("Arial"), 12));
    gridCaption_->adjustSize();
    pointGrid_ = new StringGrid(3, this);
    pointGrid_->setObjectName(QStringLiteral("pointGrid"));
    pointGrid_->setGeometry(16, 280, 569, kGridDesignHeight);
    pointGrid_->SetColCount(5);

    QWidget::setTabOrder(pointCountBar_, degreeBar_);
    QWidget::setTabOrder(degreeBar_, pointGrid_);
    QWidget::setTabOrder(pointGrid_, chartButton_);
    QWidget::setTabOrder(chartButton_, computeButton_);
    QWidget::setTabOrder(computeButton_, aboutButton_);
    QWidget::setTabOrder(aboutButton_, settingsButton_);
    QWidget::setTabOrder(settingsButton_, resultBox_);
}

void MainWindow::BuildMenus() {
    resultMenu_ = new QMenu(this);
    resultMenu_->setObjectName(QStringLiteral("resultMenu"));
    copyResultAction_ = resultMenu_->addAction(icons_[3], QStringLiteral("Do schowka"));
    copyResultAction_->setObjectName(QStringLiteral("copyResultAction"));
    saveResultAction_ = resultMenu_->addAction(icons_[1], QStringLiteral("Zapisz wynik do pliku"));
    saveResultAction_->setObjectName(QStringLiteral("saveResultAction"));
    resultMenu_->addSeparator();
    statisticsAction_ = resultMenu_->addAction(QStringLiteral("%1…").arg(QString::fromUtf8(fit::kStatisticsWindowTitle)));
    statisticsAction_->setObjectName(QStringLiteral("statisticsAction"));
    statisticsAction_->setShortcut(QKeySequence(QString::fromUtf8(fit::kStatisticsShortcut)));
    statisticsAction_->setShortcutContext(Qt::WindowShortcut);
    statisticsAction_->setShortcutVisibleInContextMenu(true);
    addAction(statisticsAction_);
    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("gridMenu"));
    loadPointsAction_ = gridMenu_->addAction(icons_[0], QStringLiteral("Wczytaj dane"));
    loadPointsAction_->setObjectName(QStringLiteral("loadPointsAction"));
    savePointsAction_ = gridMenu_->addAction(icons_[1], QStringLiteral("Zapisz dane"));
    savePointsAction_->setObjectName(QStringLiteral("savePointsAction"));
    clearPointsAction_ = gridMenu_->addAction(icons_[2], QStringLiteral("Wyczyść pola"));
    clearPointsAction_->setObjectName(QStringLiteral("clearPointsAction"));
    gridMenu_->addSeparator();
    undoAction_ = gridMenu_->addAction(QStringLiteral("Cofnij"));
    undoAction_->setObjectName(QStringLiteral("undoAction"));
    undoAction_->setShortcut(QKeySequence::Undo);
    undoAction_->setEnabled(false);
    redoAction_ = gridMenu_->addAction(QStringLiteral("Ponów"));
    redoAction_->setObjectName(QStringLiteral("redoAction"));
    redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redoAction_->setEnabled(false);
    copyPointsAction_ = gridMenu_->addAction(icons_[3], QStringLiteral("Kopiuj"));
    copyPointsAction_->setObjectName(QStringLiteral("copyPointsAction"));
    copyPointsAction_->setShortcut(QKeySequence::Copy);
    pastePointsAction_ = gridMenu_->addAction(QStringLiteral("Wklej"));
    pastePointsAction_->setObjectName(QStringLiteral("pastePointsAction"));
    pastePointsAction_->setShortcut(QKeySequence::Paste);
    importColumnsAction_ = gridMenu_->addAction(icons_[0], QStringLiteral("Importuj kolumny…"));
    importColumnsAction_->setObjectName(QStringLiteral("importColumnsAction"));

    // The grid's own keys work while the grid (or a cell editor) has the
    // keyboard; a cell editor keeps its own Ctrl+C, Ctrl+V and Ctrl+Z.
    for (QAction* action : {undoAction_, redoAction_, copyPointsAction_, pastePointsAction_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setShortcutVisibleInContextMenu(true);
        pointGrid_->addAction(action);
    }
    // Loading and saving points work from anywhere in the window.
    loadPointsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    savePointsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction* action : {loadPointsAction_, savePointsAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
}

void MainWindow::ConnectHandlers() {
    connect(pointCountBar_, &ScrollBar::positionChanged, this, [this] { RunHandler([this] { pointCountChanged(); }); });
    connect(degreeBar_, &ScrollBar::positionChanged, this, [this] { RunHandler([this] { degreeChanged(); }); });
    Connect(computeButton_, &QPushButton::clicked, this, [this] { compute(); });
    Connect(chartButton_, &QPushButton::clicked, this, [this] { emit chartRequested(); });
    Connect(aboutButton_, &QPushButton::clicked, this, [this] { showAbout(); });
    Connect(settingsButton_, &QPushButton::clicked, this, [this] { showSettings(); });
    Connect(pointGrid_, &StringGrid::Exited, this, [this] { gridExited(); });
    Connect(copyResultAction_, &QAction::triggered, this, [this] { copyResult(); });
    Connect(saveResultAction_, &QAction::triggered, this, [this] { saveResult(); });
    Connect(statisticsAction_, &QAction::triggered, this, [this] { showStatistics(); });
    Connect(loadPointsAction_, &QAction::triggered, this, [this] { loadPoints(); });
    Connect(savePointsAction_, &QAction::triggered, this, [this] { savePoints(); });
    Connect(clearPointsAction_, &QAction::triggered, this, [this] { clearPoints(); });
    Connect(undoAction_, &QAction::triggered, this, [this] { undo(); });
    Connect(redoAction_, &QAction::triggered, this, [this] { redo(); });
    Connect(copyPointsAction_, &QAction::triggered, this, [this] { copyPoints(); });
    Connect(pastePointsAction_, &QAction::triggered, this, [this] { pastePoints(); });
    Connect(importColumnsAction_, &QAction::triggered, this, [this] { importColumns(); });
    connect(undoStack_, &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
    connect(undoStack_, &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);
    connect(pointGrid_, &StringGrid::CellEdited, this,
            [this](int col, int row, const QString& before, const QString& after) {
                CellEdited(col, row, before, after);
            });
    // F9 and Ctrl+Enter press "Oblicz" from anywhere in the window.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return),
                                     QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, computeButton_, &QPushButton::click);
    }
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { showContextMenuOfFocus(); });
    connect(resultBox_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { resultMenu_->popup(resultBox_->viewport()->mapToGlobal(at)); });
    connect(pointGrid_, &StringGrid::ContextMenuRequested, this, [this](QPoint at) { gridMenu_->popup(at); });
}

bool MainWindow::Start() {
    const bool checkVersion = settings_.LoadAtStartUp();
    if (checkVersion && CheckForUpdate(1)) return false;
    computeButton_->setIcon(icons_[4]);
    pointCount_ = 2;
    degree_ = 1;
    pointCountBar_->SetPosition(2);
    degreeBar_->SetPosition(1);
    SetNumber(pointCountLabel_, pointCountBar_->Position());
    SetNumber(degreeLabel_, degreeBar_->Position());
    pointGrid_->SetColCount(pointCountBar_->Position() + 1);
    degreeBar_->SetMax(pointCount_ - 1);
    pointGrid_->SetCell(0, 1, QStringLiteral("X"));
    pointGrid_->SetCell(0, 2, QStringLiteral("Y"));
    pointGrid_->SetCell(1, 0, QStringLiteral("(1)"));
    pointGrid_->SetCell(2, 0, QStringLiteral("(2)"));
    scrollGridHeight_ = pointGrid_->height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return true;
}

bool MainWindow::CheckForUpdate(int flag) {
    switch (config::CheckForUpdate(exeDir_, flag)) {
        case config::VersionAnswer::LibraryMissing:
            Dialogs().MessageBox(this,
                                 QStringLiteral("Nie znaleziono wymaganej biblioteki '%1'")
                                     .arg(QString::fromUtf8(config::kVersionLibrary)),
                                 QStringLiteral("Ostrzeżenie"), MsgIcon::Warning, MsgButtons::Ok);
            return false;
        case config::VersionAnswer::GoOn: return false;
        case config::VersionAnswer::EndProgram: break;
    }
    return true;
}

void MainWindow::pointCountChanged() {
    chartButton_->setEnabled(false);
    ApplyPointCount(pointCountBar_->Position());
}

void MainWindow::degreeChanged() {
    chartButton_->setEnabled(false);
    degree_ = degreeBar_->Position();
    SetNumber(degreeLabel_, degreeBar_->Position());
}

// Every step reads the point count afresh: moving the point-count bar runs
// pointCountChanged, which sets the count and runs this method once more,
// nested, before this call goes on.
void MainWindow::ApplyPointCount(int pointCount) {
    pointCount_ = std::clamp(pointCount, 2, 1000);
    pointCountBar_->SetPosition(pointCount_);
    degreeBar_->SetMax(pointCount_ - 1);
    pointGrid_->setFixedHeight(pointCount_ > 10 ? scrollGridHeight_ : kGridDesignHeight);
    SetNumber(pointCountLabel_, pointCount_);
    pointGrid_->SetColCount(pointCount_ + 1);
    for (int k = 1; k <= pointCount_; ++k)
        pointGrid_->SetCell(k, 0, QStringLiteral("(%1)").arg(QString::fromStdString(IntToStr(k))));
}

void MainWindow::PointTexts(std::vector<std::string>& xTexts, std::vector<std::string>& yTexts) const {
    for (int point = 1; point <= pointCount_; ++point) {
        xTexts.push_back(pointGrid_->Cell(point, 1).toStdString());
        yTexts.push_back(pointGrid_->Cell(point, 2).toStdString());
    }
}

void MainWindow::gridExited() { pointGrid_->ClearSelectionRect(); }

void MainWindow::compute() {
    pointGrid_->CommitEdit();
    std::vector<std::string> xTexts;
    std::vector<std::string> yTexts;
    PointTexts(xTexts, yTexts);
    const char separator = SystemDecimalSeparator();
    if (const auto invalid = fit::FindInvalidCell(xTexts, yTexts, separator)) {
        const char* message = *invalid == fit::CellKind::X ? fit::kInvalidNumberX : fit::kInvalidNumberY;
        Dialogs().MessageBox(this, QString::fromUtf8(message), QString::fromUtf8(fit::kInvalidNumberCaption),
                             MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    chartButton_->setEnabled(true);
    resultBox_->clear();
    ClearCheck();
    plot_.Clear();

    fit::FitOutcome outcome;
    WindowFitSink sink(resultBox_, plot_);
    {
        const WaitCursor wait;
        // The range is the window's own, written as the computation goes, so
        // an error leaves what was worked out before it.
        outcome = fit::RunFit(xTexts, yTexts, degree_, separator, sink, range_);
    }
    if (outcome == fit::FitOutcome::Success) CheckReport(xTexts, yTexts, separator, sink.coefficients);
    if (outcome == fit::FitOutcome::Singular)
        Dialogs().MessageBox(this, QString::fromUtf8(fit::kSingularMessage), QStringLiteral("Warning"),
                             MsgIcon::Warning, MsgButtons::Ok);
}

void MainWindow::ClearCheck() {
    ++checkRun_;
    resultBox_->SetWarning({});
    statistics_->ShowNoFit();
}

void MainWindow::CheckReport(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                             char separator, const std::vector<double>& reported) {
    std::vector<double> x, y;
    for (std::size_t i = 0; i < xTexts.size(); ++i) {
        x.push_back(StrToFloat(xTexts[i], separator));
        y.push_back(StrToFloat(yTexts[i], separator));
    }
    const int run = ++checkRun_;
    const auto show = [this, run, x, y](const ReportCheck& check) {
        if (run != checkRun_) return;  // a newer computation has been made since
        resultBox_->SetWarning(check.reliable ? QString() : QString::fromUtf8(fit::kUnreliableWarning));
        statistics_->ShowFit(x, y, check.accurate, !check.reliable);
    };
    if (degree_ <= kCheckAtOnceDegree) {
        show(CheckAgainstAccurateFit(x, y, degree_, reported));
        return;
    }
    statistics_->ShowPending(degree_);
    auto* watcher = new QFutureWatcher<ReportCheck>(this);
    connect(watcher, &QFutureWatcher<ReportCheck>::finished, this, [watcher, show] {
        watcher->deleteLater();
        RunHandler([&] { show(watcher->result()); });
    });
    watcher->setFuture(QtConcurrent::run(CheckAgainstAccurateFit, x, y, degree_, reported));
}

void MainWindow::showStatistics() {
    statistics_->show();
    statistics_->raise();
    statistics_->activateWindow();
}

void MainWindow::showAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::showSettings() {
    SettingsDialog dialog(settings_, this);
    dialog.exec();
}

}  // namespace dopas
