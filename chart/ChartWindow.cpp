#include "chart/ChartWindow.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QHideEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "chart/AxisLabels.h"
#include "chart/Bar3DPlottable.h"
#include "chart/ChartPicture.h"
#include "chart/ChartZoomPan.h"
#include "chart/HitTest.h"
#include "chart/PointsPlottable.h"
#include "chart/Walls3D.h"
#include "fit/PlotData.h"
#include "widgets/LocalPath.h"
#include "platform/DecimalSeparator.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"
#include "platform/NumberText.h"
#include "widgets/Fonts.h"
#include "widgets/Glyphs.h"
#include "widgets/Application.h"

namespace dopas {

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGreen(0, 128, 0);
const QColor kBarColour(74, 124, 162);
const QColor kLeftWall(83, 136, 179);
constexpr double kFunctionChartMargin = 0.01;
constexpr double kDeviationChartMargin = 0.03;
// Depth of the deviation chart: 15 percent of the smaller side of its plot
// area, drawn foreshortened to a quarter along the oblique.
constexpr double kDepthShare = 0.15 * 0.25;
constexpr int kPanelWidth = 100;
constexpr int kStatusBarHeight = 19;
// How long after a show the window waits for its frame to arrive.
constexpr int kPlacingTime = 1500;

// The series are drawn over the axes and the frame, so a point at the edge
// of the plot area shows whole.
void AddSeriesLayer(QCustomPlot* chart) {
    chart->addLayer(QStringLiteral("series"), chart->layer(QStringLiteral("axes")), QCustomPlot::limAbove);
}

QMargins PercentMargins(const QWidget* chart, double share) {
    const int x = static_cast<int>(std::lround(chart->width() * share));
    const int y = static_cast<int>(std::lround(chart->height() * share));
    return QMargins(x, y, x, y);
}

// Lays the chart out now, so that ticks and labels can be worked out for the
// plot area this redraw will have.
void LayOut(QCustomPlot* chart) {
    chart->plotLayout()->update(QCPLayoutElement::upPreparation);
    chart->plotLayout()->update(QCPLayoutElement::upMargins);
    chart->plotLayout()->update(QCPLayoutElement::upLayout);
}

// Left and bottom axes in black without grid or minor ticks; the top and
// right axes only draw the silver frame of the plot area.
void StyleAxes(QCustomPlot* chart, const QFont& font) {
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
        axis->grid()->setVisible(false);
        axis->setSubTicks(false);
        axis->setTickLength(0, 4);
        axis->setBasePen(QPen(Qt::black, 1));
        axis->setTickPen(QPen(Qt::black, 1));
        axis->setTickLabelFont(font);
        axis->setTickLabelColor(Qt::black);
    }
    for (QCPAxis* axis : {chart->xAxis2, chart->yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
        axis->grid()->setVisible(false);
        axis->setBasePen(QPen(kSilver, 1));
    }
}

// Points first..last of `series` lie inside the chart's visible x range.
std::pair<int, int> VisibleIndices(const fit::ChartSeries& series, const QCPRange& range) {
    const auto& points = series.Points();
    const auto first = std::lower_bound(points.begin(), points.end(), range.lower,
                                        [](const fit::ChartPoint& p, double x) { return p.x < x; });
    const auto end = std::upper_bound(points.begin(), points.end(), range.upper,
                                      [](double x, const fit::ChartPoint& p) { return x < p.x; });
    return {static_cast<int>(first - points.begin()), static_cast<int>(end - points.begin()) - 1};
}

std::vector<QPoint> Pixels(const fit::ChartSeries& series, const QCustomPlot* chart) {
    std::vector<QPoint> pixels;
    pixels.reserve(series.Points().size());
    for (const fit::ChartPoint& p : series.Points())
        pixels.push_back(PointPixel(chart->xAxis, chart->yAxis, p.x, p.y));
    return pixels;
}

}  // namespace

ChartWindow::ChartWindow(fit::PlotData& plot, QWidget* parent)
    : QWidget(parent, Qt::Window),
      plot_(plot),
      savePictureDialog_(FileDialog::Kind::Save, ChartFileFilter(), QStringLiteral("bmp")) {
    setObjectName(QStringLiteral("chartWindow"));
    setWindowTitle(QStringLiteral("Wykres"));
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    auto* functionPage = new QWidget;
    auto* deviationPage = new QWidget;
    pages_->addTab(functionPage, QStringLiteral("Funkcja :"));
    pages_->addTab(deviationPage, QStringLiteral("Bledy :"));
    BuildFunctionChart(functionPage);
    BuildDeviationChart(deviationPage);
    BuildStatusBar();

    chartMenu_ = new QMenu(this);
    chartMenu_->setObjectName(QStringLiteral("chartMenu"));
    saveChartAction_ = chartMenu_->addAction(GlyphIcon(Glyph::Save), QStringLiteral("Zapisz wykres do pliku"));
    saveChartAction_->setObjectName(QStringLiteral("saveChartAction"));
    Connect(saveChartAction_, &QAction::triggered, this, [this] { saveChart(); });
    copyChartAction_ = chartMenu_->addAction(GlyphIcon(Glyph::Clipboard), QStringLiteral("Kopiuj wykres"));
    copyChartAction_->setObjectName(QStringLiteral("copyChartAction"));
    Connect(copyChartAction_, &QAction::triggered, this, [this] { copyChart(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages_, 1);
    layout->addWidget(statusBar_);

    PlaceOnWorkArea();
}

ChartWindow::~ChartWindow() {
    // The plot data outlive the window: stop them calling into it.
    plot_.points.SetOnChange({});
    plot_.curve.SetOnChange({});
    plot_.deviations.SetOnChange({});
}

void ChartWindow::BringToFront() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void ChartWindow::BuildFunctionChart(QWidget* page) {
    functionChart_ = new QCustomPlot;
    functionChart_->setObjectName(QStringLiteral("functionChart"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(functionChart_);
    functionChart_->setBackground(Qt::white);
    functionChart_->setLocale(QLocale::system());
    functionChart_->plotLayout()->setAutoMargins(QCP::msNone);
    StyleAxes(functionChart_, WindowsFont(QStringLiteral("Arial"), 11));

    points_ = new PointsPlottable(functionChart_->xAxis, functionChart_->yAxis, plot_.points, Qt::red);
    curve_ = functionChart_->addGraph();
    curve_->setPen(QPen(kGreen, 2));
    curve_->setLineStyle(QCPGraph::lsLine);
    curve_->setScatterStyle(QCPScatterStyle::ssNone);
    curve_->setAntialiased(true);
    AddSeriesLayer(functionChart_);
    points_->setLayer(QStringLiteral("series"));
    curve_->setLayer(QStringLiteral("series"));

    numericTicker_ = functionChart_->xAxis->ticker();
    labelTicker_.reset(new QCPAxisTickerText);

    // Each change of a series queues one redraw; the computation's many
    // additions thus cost a single redraw.
    plot_.points.SetOnChange([this] {
        // Emptied for a new computation: the old readout and zoom would
        // describe data that are gone (and the new ones may lie outside
        // the old view).
        if (plot_.points.Count() == 0) {
            panels_[0]->clear();
            panels_[1]->clear();
            functionZoom_->UndoZoom();
            deviationZoom_->UndoZoom();
        }
        functionChart_->replot(QCustomPlot::rpQueuedReplot);
    });
    plot_.curve.SetOnChange([this] {
        curveChanged_ = true;
        functionChart_->replot(QCustomPlot::rpQueuedReplot);
    });
    connect(functionChart_, &QCustomPlot::beforeReplot, this, &ChartWindow::PrepareFunctionChart);

    functionChart_->setMouseTracking(true);
    connect(functionChart_, &QCustomPlot::mouseMove, this, [this] { readout(); });
    functionZoom_ = new ChartZoomPan(functionChart_, [this](QPoint at) { ShowChartMenu(at); });
}

void ChartWindow::BuildDeviationChart(QWidget* page) {
    deviationChart_ = new QCustomPlot;
    deviationChart_->setObjectName(QStringLiteral("deviationChart"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(deviationChart_);
    deviationChart_->setBackground(Qt::white);
    deviationChart_->setLocale(QLocale::system());
    deviationChart_->plotLayout()->setAutoMargins(QCP::msNone);
    const QFont font = WindowsFont(QStringLiteral("Arial"), 11);
    StyleAxes(deviationChart_, font);
    // The 3-D walls draw the frame of the plot area.
    deviationChart_->xAxis2->setVisible(false);
    deviationChart_->yAxis2->setVisible(false);

    walls_ = new Walls3D(deviationChart_->axisRect(), kLeftWall, kSilver);
    bars_ = new Bar3DPlottable(deviationChart_->xAxis, deviationChart_->yAxis, plot_.deviations, kBarColour);
    bars_->SetMarkFont(font);
    AddSeriesLayer(deviationChart_);
    bars_->setLayer(QStringLiteral("series"));

    plot_.deviations.SetOnChange([this] { deviationChart_->replot(QCustomPlot::rpQueuedReplot); });
    connect(deviationChart_, &QCustomPlot::beforeReplot, this, &ChartWindow::PrepareDeviationChart);
    deviationZoom_ = new ChartZoomPan(deviationChart_, [this](QPoint at) { ShowChartMenu(at); });
}

void ChartWindow::BuildStatusBar() {
    statusBar_ = new QStatusBar;
    statusBar_->setObjectName(QStringLiteral("statusBar"));
    statusBar_->setFixedHeight(kStatusBarHeight);
    statusBar_->setSizeGripEnabled(false);
    statusBar_->setFont(WindowsFont(QStringLiteral("Courier New"), 11));
    QPalette palette = statusBar_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    statusBar_->setPalette(palette);
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel;
        // 100 pixels, wider only when a long number would otherwise be cut.
        panels_[i]->setMinimumWidth(kPanelWidth);
        statusBar_->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
}

QString ChartWindow::PanelText(int index) const { return panels_[index]->text(); }

// The outer rectangle, frame included, starts at the screen's origin with
// the size of the desktop's work area. Until the window is shown its frame
// is not known, so the client area takes the whole rectangle for now; the
// first show puts the frame inside it.
void ChartWindow::PlaceOnWorkArea() {
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    move(0, 0);
    resize(workArea.size());
}

QMargins ChartWindow::FrameMargins() const {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// Makes the outer rectangle the wanted one. Does nothing once it is, so the
// moves and resizes it causes end.
void ChartWindow::ApplyWantedFrame() {
    frameMargins_ = FrameMargins();
    if (!isVisible() || isMaximized() || isFullScreen() || isMinimized()) return;
    if (frameGeometry() == wantedFrame_) return;
    move(wantedFrame_.topLeft());
    resize(wantedFrame_.size().shrunkBy(frameMargins_));
}

void ChartWindow::showEvent(QShowEvent* event) {
    // The first show takes the placement's rectangle as the outer one; a
    // later one brings the window back where the user left it.
    if (!shownBefore_) wantedFrame_ = QRect(pos(), size());
    shownBefore_ = true;
    QWidget::showEvent(event);
    // Under a window manager the frame arrives after the window is shown:
    // when its size becomes known (or changes), the outer rectangle is put
    // right again. A move or resize that leaves the frame as it was is the
    // user's, and stays.
    placing_ = true;
    ApplyWantedFrame();
    QTimer::singleShot(kPlacingTime, this, [this] { placing_ = false; });
}

void ChartWindow::hideEvent(QHideEvent* event) {
    if (!event->spontaneous() && windowState() == Qt::WindowNoState) wantedFrame_ = frameGeometry();
    QWidget::hideEvent(event);
}

bool ChartWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (placing_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        FrameMargins() != frameMargins_)
        QTimer::singleShot(0, this, [this] { ApplyWantedFrame(); });
    return handled;
}

void ChartWindow::PrepareFunctionChart() {
    functionChart_->plotLayout()->setMargins(PercentMargins(functionChart_, kFunctionChartMargin));
    if (curveChanged_) {
        QVector<double> x, y;
        x.reserve(plot_.curve.Count());
        y.reserve(plot_.curve.Count());
        for (const fit::ChartPoint& p : plot_.curve.Points()) {
            x.push_back(p.x);
            y.push_back(p.y);
        }
        curve_->setData(x, y, true);
        curveChanged_ = false;
    }
    if (!functionZoom_->Zoomed()) functionChart_->rescaleAxes();
    const bool textLabels = plot_.points.Count() > 0 && !plot_.points.Point(0).label.empty();
    functionChart_->xAxis->setTicker(textLabels ? QSharedPointer<QCPAxisTicker>(labelTicker_) : numericTicker_);
    if (textLabels) {
        // Room at both ends for half of the outermost labels, which stand
        // centred on the first and last point: a long one (x = 1E20) would
        // otherwise run off the window.
        const auto [first, last] = VisibleIndices(plot_.points, functionChart_->xAxis->range());
        if (first <= last) {
            const QFontMetricsF metrics(functionChart_->xAxis->tickLabelFont());
            const auto halfLabel = [&](int i) {
                return static_cast<int>(
                    std::ceil(metrics.horizontalAdvance(QString::fromStdString(plot_.points.Point(i).label)) / 2) + 2);
            };
            QMargins margins = functionChart_->plotLayout()->margins();
            margins.setLeft(std::max(margins.left(), halfLabel(first)));
            margins.setRight(std::max(margins.right(), halfLabel(last)));
            functionChart_->plotLayout()->setMargins(margins);
        }
        LayOut(functionChart_);
        UpdateBottomLabels();
    }
}

void ChartWindow::UpdateBottomLabels() {
    const QCPAxis* axis = functionChart_->xAxis;
    const QFontMetricsF metrics(axis->tickLabelFont());
    const auto [first, last] = VisibleIndices(plot_.points, axis->range());
    std::vector<LabelSpan> spans;
    for (int i = first; i <= last; ++i) {
        const fit::ChartPoint& p = plot_.points.Point(i);
        spans.push_back({axis->coordToPixel(p.x), metrics.horizontalAdvance(QString::fromStdString(p.label))});
    }
    QMap<double, QString> ticks;
    for (int kept : NonOverlappingLabels(spans, metrics.horizontalAdvance(QLatin1Char(' ')))) {
        const fit::ChartPoint& p = plot_.points.Point(first + kept);
        ticks.insert(p.x, QString::fromStdString(p.label));
    }
    labelTicker_->setTicks(ticks);
}

void ChartWindow::PrepareDeviationChart() {
    deviationChart_->plotLayout()->setMargins(PercentMargins(deviationChart_, kDeviationChartMargin));
    const QSize plot = deviationChart_->size() * (1 - 2 * kDeviationChartMargin);
    const int depth = static_cast<int>(std::lround(kDepthShare * std::min(plot.width(), plot.height())));
    deviationChart_->axisRect()->setMinimumMargins(QMargins(0, depth, depth, 0));
    bars_->SetDepth(depth);
    walls_->SetDepth(depth);
    if (deviationZoom_->Zoomed() || plot_.deviations.Count() == 0) return;

    deviationChart_->rescaleAxes();
    LayOut(deviationChart_);
    // Room at the ends of the value axis for the marks beyond the bars. A
    // mark above a bar starts half the depth back and may use the depth's
    // strip above the plot area.
    const QCPRange range = deviationChart_->yAxis->range();
    const double height = deviationChart_->axisRect()->height();
    const double top = range.upper > 0 || range.lower >= 0 ? std::max(0, bars_->MarkExtent() - depth / 2) : 0;
    const double bottom = range.lower < 0 ? bars_->MarkExtent() : 0;
    if (height - top - bottom < height / 3) return;  // too small a chart: bars before marks
    const double unitsPerPixel = range.size() / (height - top - bottom);
    deviationChart_->yAxis->setRange(range.lower - bottom * unitsPerPixel, range.upper + top * unitsPerPixel);
}

void ChartWindow::readout() {
    const QPoint cursor = functionChart_->mapFromGlobal(QCursor::pos());
    const QCPRange visible = functionChart_->xAxis->range();
    const auto [first1, last1] = VisibleIndices(plot_.points, visible);
    const auto [first2, last2] = VisibleIndices(plot_.curve, visible);
    const int i1 = PointUnderCursor(Pixels(plot_.points, functionChart_), first1, last1, cursor);
    const int i2 = i1 >= 0 ? -1 : LinePointUnderCursor(Pixels(plot_.curve, functionChart_), first2, last2, cursor);

    const fit::ChartSeries* series = i1 >= 0 ? &plot_.points : &plot_.curve;
    const int index = i1 >= 0 ? i1 : i2;
    if (index < 0) {
        panels_[0]->clear();
        panels_[1]->clear();
        return;
    }
    QFont font = statusBar_->font();
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    statusBar_->setFont(font);
    QPalette palette = statusBar_->palette();
    palette.setColor(QPalette::WindowText, i1 >= 0 ? QColor(0, 0, 255) : QColor(255, 0, 0));
    statusBar_->setPalette(palette);

    const char separator = SystemDecimalSeparator();
    panels_[0]->setText(QStringLiteral("Wsp X = ") +
                        QString::fromStdString(FloatToStr(series->XValue(index), separator)));
    panels_[1]->setText(QStringLiteral("Wsp Y = ") +
                        QString::fromStdString(FloatToStr(series->YValue(index), separator)));
}

void ChartWindow::ShowChartMenu(QPoint globalPos) { chartMenu_->popup(globalPos); }

QCustomPlot* ChartWindow::ActiveChart() const { return pages_->currentIndex() == 0 ? functionChart_ : deviationChart_; }

void ChartWindow::saveChart() {
    if (!savePictureDialog_.Execute(this)) return;
    const QString path = savePictureDialog_.FileName();

    // Encoded in memory first and written as the program's other files are:
    // the file is replaced only once complete, and a failure names the path
    // and the system's reason.
    QString error;
    const QByteArray bytes = EncodeChart(ActiveChart(), ChartFormatOf(path), error);
    if (!error.isEmpty()) throw EFCreateError(LocalPath(path), error.toStdString());
    WriteBytes(LocalPath(path), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void ChartWindow::copyChart() { QGuiApplication::clipboard()->setImage(ChartImage(ActiveChart())); }

}  // namespace dopas
