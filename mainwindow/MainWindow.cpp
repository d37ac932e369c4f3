#include "mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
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
#include <QStyle>
#include <algorithm>
#include <optional>
#include <memory>
#include <stop_token>

#include "config/Settings.h"
#include "config/Version.h"
#include "config/VersionCheck.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/DegreeDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/StartUpNotices.h"
#include "dialogs/StatisticsDialog.h"
#include "fit/AccurateFit.h"
#include "fit/Messages.h"
#include "mainwindow/Controls.h"
#include "mainwindow/CountPanel.h"
#include "mainwindow/PointTable.h"
#include "mainwindow/ResultBox.h"
#include "fit/PlotData.h"
#include "platform/DecimalSeparator.h"
#include "platform/Memory.h"
#include "platform/NumberText.h"
#include "texts/TrustText.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"
#include "widgets/Glyphs.h"
#include "widgets/StringGrid.h"

namespace dopas {

namespace {

const QString kHeading = QStringLiteral("%1 - metoda najmniejszych kwadratów").arg(QString::fromUtf8(config::kProductName));
const QColor kNavy(0x00, 0x00, 0x80);

// A picture button is named for screen readers by its tool tip.
void SetToolTip(QPushButton* button, const QString& toolTip) {
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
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


// Up to this degree the program's own computation (about m^3 / 3 row
// operations of its elimination) takes well under a millisecond and runs at
// once; above it, on a worker thread (at degree 999 it takes about half a
// second).
constexpr int kComputeAtOnceDegree = 100;

// Up to this degree the accurate fit and its comparison take a few
// milliseconds at 1000 points and run at once; above it they run off the
// user-interface thread, which never waits for them.
constexpr int kCheckAtOnceDegree = 30;

struct ReportCheck {
    fit::AccurateFit accurate;
    bool reliable = true;
};

// Throws fit::FitCancelled when `stop` is seen requested.
ReportCheck CheckAgainstAccurateFit(const fit::FitRequest& request, const std::vector<double>& reported,
                                    std::stop_token stop = {}) {
    ReportCheck check;
    check.accurate = fit::FitAccurately(request, stop);
    check.reliable = fit::JudgeReport(request.points, reported, check.accurate).reliable;
    return check;
}

// The warning under the report: why the points fix no unique polynomial, or
// that the report is materially wrong; nothing for a sound report.
QString WarningOf(const ReportCheck& check) {
    const auto warning = texts::TrustWarning(check.accurate, check.reliable, texts::kUnreliableWarning);
    return warning ? QString::fromStdString(*warning) : QString();
}

}  // namespace

MainWindow::MainWindow(config::Settings& settings, fit::PlotData& plot, FolderMemory& folders, std::string exeDir,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      plot_(plot),
      exeDir_(std::move(exeDir)),
      saveDialog_(FileDialog::Kind::Save, kTextFileFilter, QStringLiteral("txt"), folders) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("%1 v%2").arg(QString::fromUtf8(config::kProductName),
                                                 QString::fromUtf8(config::kVersion)));
    setFixedSize(599, 399);
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    statistics_ = new StatisticsDialog(this);
    statistics_->ShowNoFit();
    table_ = BuildControls(folders);
    BuildMenus();
    ConnectHandlers();
    BuildDegreeChoice();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

PointTable* MainWindow::BuildControls(FolderMemory& folders) {
    headingLabel_ = new QLabel(kHeading, this);
    headingLabel_->setObjectName(QStringLiteral("headingLabel"));
    headingLabel_->setGeometry(16, 8, 569, 22);
    headingLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headingLabel_->setFont(WindowsFont(QStringLiteral("Arial"), 19, true));
    QPalette navyText = headingLabel_->palette();
    navyText.setColor(QPalette::WindowText, kNavy);
    headingLabel_->setPalette(navyText);

    // The count's controls come first in the window, as in its tab order.
    auto* points = new PointModel(this);
    points->setObjectName(QStringLiteral("pointModel"));
    countPanel_ = new CountPanel(NewPanel(this, QRect(16, 40, 161, 97)), *points);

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
    Caption(resultCaption_, resultBox_);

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
    SetToolTip(aboutButton_, QStringLiteral("Informacje o programie"));
    settingsButton_ = new QPushButton(GlyphIcon(Glyph::Settings), QString(), this);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    settingsButton_->setGeometry(152, 208, 26, 26);
    SetToolTip(settingsButton_, QStringLiteral("Ustawienia programu"));
    for (QPushButton* button : {computeButton_, chartButton_, aboutButton_, settingsButton_}) {
        button->setAutoDefault(false);
        PressOnEnter(button);
    }

    gridCaption_ = NewLabel(this, QStringLiteral("Punkty do obilczenia funkcji :"), 16, 264);
    gridCaption_->setFont(WindowsFont(QStringLiteral("Arial"), 12));
    gridCaption_->adjustSize();
    pointGrid_ = new StringGrid(this);
    pointGrid_->setObjectName(QStringLiteral("pointGrid"));
    pointGrid_->setGeometry(16, 280, 569, 82);
    Caption(gridCaption_, pointGrid_);
    auto* table = new PointTable(pointGrid_, *points, this, settings_, saveDialog_, folders);

    countPanel_->ChainTabOrder(pointGrid_);
    QWidget::setTabOrder(pointGrid_, chartButton_);
    QWidget::setTabOrder(chartButton_, computeButton_);
    QWidget::setTabOrder(computeButton_, aboutButton_);
    QWidget::setTabOrder(aboutButton_, settingsButton_);
    QWidget::setTabOrder(settingsButton_, resultBox_);
    return table;
}

void MainWindow::BuildMenus() {
    resultMenu_ = new QMenu(this);
    resultMenu_->setObjectName(QStringLiteral("resultMenu"));
    copyResultAction_ = resultMenu_->addAction(GlyphIcon(Glyph::Clipboard), QStringLiteral("Do schowka"));
    copyResultAction_->setObjectName(QStringLiteral("copyResultAction"));
    saveResultAction_ = resultMenu_->addAction(GlyphIcon(Glyph::Save), QStringLiteral("Zapisz wynik do pliku"));
    saveResultAction_->setObjectName(QStringLiteral("saveResultAction"));
    // "Kopiuj jako formułę": the statistics window holds the fit of the last
    // Oblicz and writes its formula in each form.
    QMenu* formulaMenu = resultMenu_->addMenu(QStringLiteral("Kopiuj jako formułę"));
    formulaMenu->setObjectName(QStringLiteral("resultFormulaMenu"));
    statistics_->AddFormulaActions(formulaMenu);
    resultMenu_->addSeparator();
    statisticsAction_ =
        resultMenu_->addAction(QStringLiteral("%1…").arg(QString::fromUtf8(texts::kStatisticsWindowTitle)));
    statisticsAction_->setObjectName(QStringLiteral("statisticsAction"));
    statisticsAction_->setShortcut(QKeySequence(QString::fromUtf8(texts::kStatisticsShortcut)));
    statisticsAction_->setShortcutContext(Qt::WindowShortcut);
    statisticsAction_->setShortcutVisibleInContextMenu(true);
    addAction(statisticsAction_);
}

void MainWindow::ConnectHandlers() {
    // Every change of the point count or the degree disables "Wykres" until
    // the next "Oblicz".
    connect(countPanel_, &CountPanel::changed, this, [this] { chartButton_->setEnabled(false); });
    Connect(computeButton_, &QPushButton::clicked, this, [this] { compute(); });
    Connect(chartButton_, &QPushButton::clicked, this, [this] { emit chartRequested(); });
    Connect(aboutButton_, &QPushButton::clicked, this, [this] { showAbout(); });
    Connect(settingsButton_, &QPushButton::clicked, this, [this] { showSettings(); });
    Connect(copyResultAction_, &QAction::triggered, this, [this] { copyResult(); });
    Connect(saveResultAction_, &QAction::triggered, this, [this] { saveResult(); });
    Connect(statisticsAction_, &QAction::triggered, this, [this] { showStatistics(); });
    // New points leave the chart with the old ones until "Oblicz".
    connect(table_, &PointTable::pointsReplaced, this, [this] { chartButton_->setEnabled(false); });
    // The statistics describe the points of the last Oblicz: say when the
    // table no longer holds them.
    connect(&table_->Model(), &PointModel::changed, this, [this] { PointsChanged(); });
    // New points from a paste, an import or a file: the report is of earlier ones.
    for (const auto signal : {&PointTable::pointsReplaced, &PointTable::pointsLoaded})
        connect(table_, signal, this, [this] { resultBox_->SetStale(true); });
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
}

bool MainWindow::Start() {
    const bool checkVersion = settings_.LoadAtStartUp();
    if (checkVersion && CheckForUpdate(1)) return false;
    computeButton_->setIcon(GlyphIcon(Glyph::Compute));
    countPanel_->ShowCount(table_->Model().Count());
    return true;
}

bool MainWindow::CheckForUpdate(int flag) {
    const config::VersionCheck check = config::CheckForUpdate(exeDir_, flag);
    const QString library = QString::fromUtf8(config::kVersionLibrary);
    switch (check.answer) {
        case config::VersionAnswer::LibraryMissing:
        case config::VersionAnswer::LibraryNotUsed:
            Dialogs().MessageBox(this,
                                 check.answer == config::VersionAnswer::LibraryMissing
                                     ? QStringLiteral("Nie znaleziono wymaganej biblioteki '%1'").arg(library)
                                     : LibraryNotUsedText(library, check.passedOver),
                                 QStringLiteral("Ostrzeżenie"), MsgIcon::Warning, MsgButtons::Ok);
            return false;
        case config::VersionAnswer::GoOn: return false;
        case config::VersionAnswer::EndProgram: break;
    }
    return true;
}

void MainWindow::PointsChanged() {
    pointsChangedSinceCompute_ = true;
    statistics_->MarkPointsChanged();
}

void MainWindow::OpenFile(const QString& fileName) { table_->OpenFile(fileName); }

void MainWindow::compute() {
    pointGrid_->CommitEdit();
    PointTable::Texts texts = table_->PointTexts();
    const char separator = SystemDecimalSeparator();
    if (const auto invalid = fit::FindInvalidCellAt(texts.x, texts.y, separator)) {
        const bool x = invalid->kind == fit::CellKind::X;
        // The cell the message names, selected and scrolled into view.
        pointGrid_->ShowCell(static_cast<int>(invalid->point) + 1, x ? PointTable::kXRow : PointTable::kYRow);
        pointGrid_->setFocus();
        const char* message = x ? fit::kInvalidNumberX : fit::kInvalidNumberY;
        Dialogs().MessageBox(this, QString::fromUtf8(message), QString::fromUtf8(fit::kInvalidNumberCaption),
                             MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    chartButton_->setEnabled(true);
    pointsChangedSinceCompute_ = false;
    resultBox_->clear();
    resultBox_->SetStale(false);
    ClearCheck();
    plot_.Clear();

    if (countPanel_->Degree() > kComputeAtOnceDegree) {
        ComputeInBackground(std::move(texts), separator);
        return;
    }
    fit::FitRun run;
    {
        const WaitCursor wait;
        run = fit::RunFit(texts.x, texts.y, countPanel_->Degree(), separator);
    }
    FinishComputation(run);
}

void MainWindow::FinishComputation(const fit::FitRun& run) {
    // What the computation made, up to an error: the report's lines, the
    // series and the range, then the error's report.
    for (const std::string& line : run.lines) resultBox_->appendPlainText(QString::fromStdString(line));
    plot_.Add(run);
    range_ = run.range;
    if (run.outcome == fit::FitOutcome::Error) std::rethrow_exception(run.error);
    if (run.outcome == fit::FitOutcome::Success) CheckReport(run.Request(), run.coefficients);
    degreeChoice_->ShowRequest(run.Request());
    if (run.outcome == fit::FitOutcome::Singular)
        Dialogs().MessageBox(this, QString::fromUtf8(fit::kSingularMessage), QStringLiteral("Warning"),
                             MsgIcon::Warning, MsgButtons::Ok);
    ReturnFreeMemory();
}

// The same computation on a worker thread, for degrees whose elimination
// takes long enough to be felt: the window keeps repainting and answering
// while the points, the count and the degree wait (they are locked, so the
// result belongs to the data at the press). Its value is shown when it
// ends, as at once: the output before an error, then the error's report.
void MainWindow::ComputeInBackground(PointTable::Texts texts, char separator) {
    SetComputing(true);
    auto* watcher = new QFutureWatcher<fit::FitRun>(this);
    connect(watcher, &QFutureWatcher<fit::FitRun>::finished, this, [this, watcher] {
        watcher->deleteLater();
        SetComputing(false);
        RunHandler([&] { FinishComputation(watcher->result()); });
    });
    const int degree = countPanel_->Degree();
    watcher->setFuture(QtConcurrent::run(
        [texts = std::move(texts), degree, separator] { return fit::RunFit(texts.x, texts.y, degree, separator); }));
}

void MainWindow::SetComputing(bool computing) {
    computing_ = computing;
    computeButton_->setEnabled(!computing);
    countPanel_->SetLocked(computing);
    table_->SetLocked(computing);
    if (computing)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void MainWindow::ClearCheck() {
    ++checkRun_;
    // A check still running belongs to a report that is gone: stop it.
    checkStop_.request_stop();
    resultBox_->SetWarning({});
    statistics_->ShowNoFit();
    degreeChoice_->ShowNoPoints();
}

void MainWindow::CheckReport(const fit::FitRequest& request, const std::vector<double>& reported) {
    const int run = ++checkRun_;
    const auto show = [this, run](const ReportCheck& check) {
        if (run != checkRun_) return;  // a newer computation has been made since
        resultBox_->SetWarning(WarningOf(check));
        statistics_->ShowFit(check.accurate, !check.reliable);
        plot_.accurate.Set(std::make_shared<const fit::AccurateFit>(check.accurate), !check.reliable);
        // A check that ends after the table changed still belongs to the
        // report on screen; the window says the table holds other points.
        if (pointsChangedSinceCompute_) statistics_->MarkPointsChanged();
    };
    if (request.degree <= kCheckAtOnceDegree) {
        show(CheckAgainstAccurateFit(request, reported));
        return;
    }
    statistics_->ShowPending(request.degree);
    checkStop_ = std::stop_source();
    auto* watcher = new QFutureWatcher<std::optional<ReportCheck>>(this);
    connect(watcher, &QFutureWatcher<std::optional<ReportCheck>>::finished, this, [watcher, show] {
        watcher->deleteLater();
        const std::optional<ReportCheck> check = watcher->result();
        if (check) RunHandler([&] { show(*check); });
        // The check's arrays were freed on its pool thread, superseded or not.
        ReturnFreeMemory();
    });
    watcher->setFuture(
        QtConcurrent::run([request, reported, stop = checkStop_.get_token()]() -> std::optional<ReportCheck> {
            try {
                return CheckAgainstAccurateFit(request, reported, stop);
            } catch (const fit::FitCancelled&) {
                return std::nullopt;
            }
        }));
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

// Shift+F10: the context menu of the grid or the result box, whichever has
// the keyboard, as the menu key opens it.
void MainWindow::showContextMenuOfFocus() {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = nullptr;
    if (focus && (focus == pointGrid_ || pointGrid_->isAncestorOf(focus))) target = pointGrid_;
    if (focus && (focus == resultBox_ || resultBox_->isAncestorOf(focus))) target = resultBox_->viewport();
    if (!target) return;
    const QPoint at = target->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menu);
}

}  // namespace dopas
