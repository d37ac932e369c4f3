/*
 * Builds the chart window: a tab widget with the function page and the deviation page, each
 * holding a chart view over the shared plot data, a two-panel status bar, and one chart menu used
 * by both pages. Mouse moves over the function chart go to readout, which hit-tests the cursor and
 * fills the panels, in blue for a measured point and in red for a point of the curve. The menu
 * opens from a right click, through each chart's zoom handler, or from Shift+F10 and the menu key.
 * The band entries join the menu only on the function page when a fitted model exists. Saving and
 * copying always act on the chart of the current page.
 */
#include "chart/ChartWindow.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "chart/ChartPicture.h"
#include "chart/DeviationChart.h"
#include "chart/FunctionChart.h"
#include "chart/WorkAreaPlacement.h"
#include "fit/PlotData.h"
#include "platform/DecimalSeparator.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/AtomicWrite.h"
#include "widgets/Application.h"
#include "widgets/Fonts.h"
#include "widgets/Glyphs.h"
#include "widgets/LocalPath.h"

namespace dopas {

namespace {

constexpr int kPanelWidth = 100;
constexpr int kStatusBarHeight = 19;

}  // namespace

// The picture dialog offers the formats' filter with bmp as its default extension, which agrees
// with ChartFormatOf treating a name with no known extension as a bitmap.
ChartWindow::ChartWindow(fit::PlotData& plot, FolderMemory& folders, QWidget* parent)
    : QWidget(parent, Qt::Window),
      savePictureDialog_(FileDialog::Kind::Save, ChartFileFilter(), QStringLiteral("bmp"), folders) {
    setObjectName(QStringLiteral("chartWindow"));
    setWindowTitle(QStringLiteral("Wykres"));
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    auto* functionPage = new QWidget;
    auto* deviationPage = new QWidget;
    pages_->addTab(functionPage, QStringLiteral("Funkcja :"));
    pages_->addTab(deviationPage, QStringLiteral("Bledy :"));
    // Both charts get this same lambda, so a right click on either opens the one chartMenu_. The
    // lambda runs only on a click, by which time chartMenu_ has been built further down.
    const auto menu = [this](QPoint at) { ShowChartMenu(at); };
    // A new computation clears the readout, which described data that are
    // gone, and shows the whole of both charts.
    function_ = std::make_unique<FunctionChart>(functionPage, plot, menu, [this] {
        ClearReadout();
        deviation_->ShowWhole();
    });
    // deviation_ is created after function_, yet function_'s new-data callback uses it. That
    // callback is only called from the points' change handler when the points are emptied, never
    // while the window is being built.
    deviation_ = std::make_unique<DeviationChart>(deviationPage, plot.deviations, menu);
    BuildStatusBar();
    QCustomPlot* functionPlot = function_->Plot();
    // With mouse tracking, QCustomPlot emits mouseMove with no button held, so the readout follows
    // the bare cursor.
    functionPlot->setMouseTracking(true);
    // The event itself is ignored: readout reads QCursor::pos and maps it into the function chart.
    connect(functionPlot, &QCustomPlot::mouseMove, this, [this] { readout(); });

    chartMenu_ = new QMenu(this);
    chartMenu_->setObjectName(QStringLiteral("chartMenu"));
    saveChartAction_ = chartMenu_->addAction(GlyphIcon(Glyph::Save), QStringLiteral("Zapisz wykres do pliku"));
    saveChartAction_->setObjectName(QStringLiteral("saveChartAction"));
    Connect(saveChartAction_, &QAction::triggered, this, [this] { saveChart(); });
    copyChartAction_ = chartMenu_->addAction(GlyphIcon(Glyph::Clipboard), QStringLiteral("Kopiuj wykres"));
    copyChartAction_->setObjectName(QStringLiteral("copyChartAction"));
    Connect(copyChartAction_, &QAction::triggered, this, [this] { copyChart(); });
    // Both work from the keyboard anywhere in the window too.
    saveChartAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    copyChartAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // The actions are also added to the window with WindowShortcut, so Ctrl+S and Ctrl+C fire
    // while any widget of this window has focus, not only while the menu is open. The menu still
    // lists the keys next to its entries.
    for (QAction* action : {saveChartAction_, copyChartAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
    // On the function page, once a fit has been checked, the menu offers the
    // bands around the curve too; they are off at first, so the chart looks
    // as it always has.
    bandSeparator_ = new QAction(this);
    bandSeparator_->setSeparator(true);
    confidenceBandAction_ = new QAction(QStringLiteral("Pasmo ufności"), this);
    confidenceBandAction_->setObjectName(QStringLiteral("confidenceBandAction"));
    predictionBandAction_ = new QAction(QStringLiteral("Pasmo predykcji"), this);
    predictionBandAction_->setObjectName(QStringLiteral("predictionBandAction"));
    // Either toggle passes both check states to the function chart. ShowBands returns at once when
    // nothing differs from what it already shows.
    for (QAction* action : {confidenceBandAction_, predictionBandAction_}) {
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this] {
            function_->ShowBands(confidenceBandAction_->isChecked(), predictionBandAction_->isChecked());
        });
    }
    // Neither key carries a mouse position, so both open the menu at the middle of the active
    // chart.
    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] { ShowChartMenuOfKeyboard(); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages_, 1);
    layout->addWidget(statusBar_);

    new WorkAreaPlacement(this);
}

// The destructor is defined here, where FunctionChart and DeviationChart are complete types, as
// the unique_ptr members need in order to delete them.
ChartWindow::~ChartWindow() = default;

void ChartWindow::BringToFront() {
    // Only the minimised flag is cleared, so other state flags, such as maximised, stay as they
    // were.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

ChartZoomPan* ChartWindow::FunctionZoom() const { return function_->Zoom(); }
ChartZoomPan* ChartWindow::DeviationZoom() const { return deviation_->Zoom(); }

void ChartWindow::BuildStatusBar() {
    statusBar_ = new QStatusBar;
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setFixedHeight(kStatusBarHeight);
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setFont(WindowsFont(QStringLiteral("Courier New"), 11));
    QPalette palette = statusBar_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    statusBar_->setPalette(palette);
    // Panel 0 keeps its own width, and panel 1 gets stretch 1 and takes the rest of the bar.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel;
        // 100 pixels, wider only when a long number would otherwise be cut.
        panels_[i]->setMinimumWidth(kPanelWidth);
        statusBar_->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
}

QString ChartWindow::PanelText(int index) const { return panels_[index]->text(); }

void ChartWindow::ClearReadout() {
    panels_[0]->clear();
    panels_[1]->clear();
}

void ChartWindow::readout() {
    const SeriesHit hit = function_->HitAt(function_->Plot()->mapFromGlobal(QCursor::pos()));
    if (!hit.series) {
        ClearReadout();
        return;
    }
    // The font and palette are set on the status bar as a whole, so both panels always share one
    // style. Bold is set, and the other attributes are reset each time.
    QFont font = statusBar_->font();
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    statusBar_->setFont(font);
    QPalette palette = statusBar_->palette();
    palette.setColor(QPalette::WindowText, hit.measured ? QColor(0, 0, 255) : QColor(255, 0, 0));
    statusBar_->setPalette(palette);

    // Both coordinates are written by FloatToStr with the system's decimal separator, taken from
    // the series point the hit names.
    const char separator = SystemDecimalSeparator();
    panels_[0]->setText(QStringLiteral("Wsp X = ") +
                        QString::fromStdString(FloatToStr(hit.series->XValue(hit.index), separator)));
    panels_[1]->setText(QStringLiteral("Wsp Y = ") +
                        QString::fromStdString(FloatToStr(hit.series->YValue(hit.index), separator)));
}

// The band actions are removed first and then added again only when the function page is current
// and a model exists. This way they never appear twice, nor on the deviation page.
void ChartWindow::ShowChartMenu(QPoint globalPos) {
    const QList<QAction*> bandActions{bandSeparator_, confidenceBandAction_, predictionBandAction_};
    for (QAction* action : bandActions) chartMenu_->removeAction(action);
    if (pages_->currentIndex() == 0 && function_->BandsAvailable()) chartMenu_->addActions(bandActions);
    // popup does not block; the chosen action runs through its triggered connection.
    chartMenu_->popup(globalPos);
}

void ChartWindow::ShowChartMenuOfKeyboard() {
    const QCustomPlot* chart = ActiveChart();
    ShowChartMenu(chart->mapToGlobal(chart->rect().center()));
}

// Index 0 is the function page, by the order of addTab; any other index is the deviation page.
QCustomPlot* ChartWindow::ActiveChart() const {
    return pages_->currentIndex() == 0 ? function_->Plot() : deviation_->Plot();
}

void ChartWindow::saveChart() {
    // A cancelled dialog saves nothing.
    if (!savePictureDialog_.Execute(this)) return;
    const QString path = savePictureDialog_.FileName();

    // Encoded in memory first and written as the program's other files are:
    // the file is replaced only once complete, and a failure names the path
    // and the system's reason.
    QString error;
    const QByteArray bytes = EncodeChart(ActiveChart(), ChartFormatOf(path), error);
    // When encoding fails, this throws before anything is written, so an existing file at the path
    // is left untouched.
    if (!error.isEmpty()) throw EFCreateError(LocalPath(path), error.toStdString());
    WriteBytes(LocalPath(path), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The clipboard always gets the raster picture, whatever format the save dialog last used.
void ChartWindow::copyChart() { QGuiApplication::clipboard()->setImage(ChartImage(ActiveChart())); }

}  // namespace dopas
