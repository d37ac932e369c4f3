/*
 * Builds a window with two tabbed QCustomPlot charts and a two-panel status bar. The first tab
 * shows a function chart of measured points (Series1) and a fitted curve (Series2). The second
 * shows 3-D deviation bars (Series3). Each series' change callback only queues a replot. The
 * beforeReplot handlers PrepareChart1 and PrepareChart2 then set margins, copy the curve, rescale
 * unless zoomed, and work out text ticks, bar depth and room for marks. Mouse moves over the first
 * chart are hit-tested on pixels to fill the status panels, and the context menu saves the current
 * tab's chart as a bitmap.
 */
#include "chart/TForm3.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "chart/AxisLabels.h"
#include "chart/Bar3DPlottable.h"
#include "chart/ChartZoomPan.h"
#include "chart/HitTest.h"
#include "chart/PointsPlottable.h"
#include "chart/Walls3D.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Glyphs.h"

TForm3* Form3 = nullptr;

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGreen(0, 128, 0);
const QColor kBarColour(74, 124, 162);
const QColor kLeftWall(83, 136, 179);
constexpr double kChart1Margin = 0.01;
constexpr double kChart2Margin = 0.03;
// Depth of the deviation chart: 15 percent of the smaller side of its plot
// area, drawn foreshortened to a quarter along the oblique.
constexpr double kDepthShare = 0.15 * 0.25;
constexpr int kPanelWidth = 100;
constexpr int kStatusBarHeight = 19;

// The series are drawn over the axes and the frame, so a point at the edge
// of the plot area shows whole.
void AddSeriesLayer(QCustomPlot* chart) {
    // The new layer sits directly above "axes", so the plottables on it paint over the axis lines
    // and the silver frame.
    chart->addLayer(QStringLiteral("series"), chart->layer(QStringLiteral("axes")), QCustomPlot::limAbove);
}

QMargins PercentMargins(const QWidget* chart, double share) {
    // For example, an 800-pixel-wide chart with share 0.01 gets 8-pixel left and right margins.
    const int x = static_cast<int>(std::lround(chart->width() * share));
    const int y = static_cast<int>(std::lround(chart->height() * share));
    return QMargins(x, y, x, y);
}

// Lays the chart out now, so that ticks and labels can be worked out for the
// plot area this redraw will have.
void LayOut(QCustomPlot* chart) {
    // Runs the three update phases in the order QCustomPlot itself uses during a replot. This
    // makes the axis rect's size and the axis pixel mapping current before the ticks are chosen.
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
        // Ticks go only inward (4 pixels inside, 0 outside), since the margins are fixed and leave
        // little room outside.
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
std::pair<int, int> VisibleIndices(const dopas::ChartSeries& series, const QCPRange& range) {
    const auto& points = series.Points();
    // Both searches need the points in ascending x. With no visible points the pair comes back
    // with first greater than last, for example {0, -1} for an empty series, so the loops over
    // first..last run zero times.
    const auto first = std::lower_bound(points.begin(), points.end(), range.lower,
                                        [](const dopas::ChartPoint& p, double x) { return p.x < x; });
    const auto end = std::upper_bound(points.begin(), points.end(), range.upper,
                                      [](double x, const dopas::ChartPoint& p) { return x < p.x; });
    return {static_cast<int>(first - points.begin()), static_cast<int>(end - points.begin()) - 1};
}

std::vector<QPoint> Pixels(const dopas::ChartSeries& series, const QCustomPlot* chart) {
    std::vector<QPoint> pixels;
    pixels.reserve(series.Points().size());
    // Every point is mapped, visible or not, so a pixel index equals its series index for the hit
    // tests.
    for (const dopas::ChartPoint& p : series.Points())
        pixels.push_back(dopas::PointPixel(chart->xAxis, chart->yAxis, p.x, p.y));
    return pixels;
}

}  // namespace

TForm3::TForm3(QWidget* owner)
    : QWidget(owner, Qt::Window),
      Series1(new dopas::ChartSeries),
      Series2(new dopas::ChartSeries),
      Series3(new dopas::ChartSeries),
      SavePictureDialog1(dopas::TFileDialog::Kind::Save, QStringLiteral("Bitmaps (*.bmp)"),
                         QStringLiteral("bmp")) {
    setWindowTitle(QStringLiteral("Wykres"));
    setFont(dopas::WindowsFont(QStringLiteral("MS Sans Serif"), 11));

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Funkcja :"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Bledy :"));
    // Both charts must exist before FormCreate runs, because it resizes the window.
    BuildChart1();
    BuildChart2();
    BuildStatusBar();

    PopupMenu1 = new QMenu(this);
    Zapiszwykresdopliku1 = PopupMenu1->addAction(dopas::GlyphIcon(dopas::Glyph::Save),
                                                 QStringLiteral("Zapisz wykres do pliku"));
    connect(Zapiszwykresdopliku1, &QAction::triggered, this, [this] { Zapiszwykresdopliku1Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(StatusBar1);

    FormCreate();
}

TForm3::~TForm3() {
    // The charts' plottables read the series while drawing: the charts go first.
    delete PageControl1;
    delete Series1;
    delete Series2;
    delete Series3;
}

void TForm3::BuildChart1() {
    Chart1 = new QCustomPlot;
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(Chart1);
    Chart1->setBackground(Qt::white);
    Chart1->setLocale(QLocale::system());
    Chart1->plotLayout()->setAutoMargins(QCP::msNone);
    StyleAxes(Chart1, dopas::WindowsFont(QStringLiteral("Arial"), 11));

    // Passes *Series1 by reference. The plottable reads the series while drawing, which is why the
    // destructor deletes the series only after the charts.
    points_ = new dopas::PointsPlottable(Chart1->xAxis, Chart1->yAxis, *Series1, Qt::red);
    curve_ = Chart1->addGraph();
    curve_->setPen(QPen(kGreen, 2));
    curve_->setLineStyle(QCPGraph::lsLine);
    curve_->setScatterStyle(QCPScatterStyle::ssNone);
    curve_->setAntialiased(true);
    AddSeriesLayer(Chart1);
    points_->setLayer(QStringLiteral("series"));
    curve_->setLayer(QStringLiteral("series"));

    // Keeps QCustomPlot's default numeric ticker, so the x axis can switch back to it when the
    // points have no labels.
    numericTicker_ = Chart1->xAxis->ticker();
    labelTicker_.reset(new QCPAxisTickerText);

    // Each change of a series queues one redraw; the computation's many
    // additions thus cost a single redraw.
    Series1->SetOnChange([this] { Chart1->replot(QCustomPlot::rpQueuedReplot); });
    Series2->SetOnChange([this] {
        // Only marks the curve as stale. The copy into curve_ happens once, in PrepareChart1,
        // however many changes came before the replot.
        curveChanged_ = true;
        Chart1->replot(QCustomPlot::rpQueuedReplot);
    });
    connect(Chart1, &QCustomPlot::beforeReplot, this, &TForm3::PrepareChart1);

    Chart1->setMouseTracking(true);
    connect(Chart1, &QCustomPlot::mouseMove, this, [this] { Chart1MouseMove(); });
    zoom1_ = new dopas::ChartZoomPan(Chart1, [this](QPoint at) { ShowPopupMenu(at); });
}

void TForm3::BuildChart2() {
    Chart2 = new QCustomPlot;
    auto* page = new QVBoxLayout(TabSheet2);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(Chart2);
    Chart2->setBackground(Qt::white);
    Chart2->setLocale(QLocale::system());
    Chart2->plotLayout()->setAutoMargins(QCP::msNone);
    const QFont font = dopas::WindowsFont(QStringLiteral("Arial"), 11);
    StyleAxes(Chart2, font);
    // The 3-D walls draw the frame of the plot area.
    Chart2->xAxis2->setVisible(false);
    Chart2->yAxis2->setVisible(false);

    walls_ = new dopas::Walls3D(Chart2->axisRect(), kLeftWall, kSilver);
    bars_ = new dopas::Bar3DPlottable(Chart2->xAxis, Chart2->yAxis, *Series3, kBarColour);
    bars_->SetMarkFont(font);
    AddSeriesLayer(Chart2);
    bars_->setLayer(QStringLiteral("series"));

    Series3->SetOnChange([this] { Chart2->replot(QCustomPlot::rpQueuedReplot); });
    connect(Chart2, &QCustomPlot::beforeReplot, this, &TForm3::PrepareChart2);
    zoom2_ = new dopas::ChartZoomPan(Chart2, [this](QPoint at) { ShowPopupMenu(at); });
}

void TForm3::BuildStatusBar() {
    StatusBar1 = new QStatusBar;
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFont(dopas::WindowsFont(QStringLiteral("Courier New"), 11));
    QPalette palette = StatusBar1->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    StatusBar1->setPalette(palette);
    // Panel 0 keeps its minimum width, and panel 1 gets stretch 1, so it takes the rest of the
    // bar.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel;
        // 100 pixels, wider only when a long number would otherwise be cut.
        panels_[i]->setMinimumWidth(kPanelWidth);
        StatusBar1->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
}

// index must be 0 or 1, the only panels built.
QString TForm3::PanelText(int index) const { return panels_[index]->text(); }

void TForm3::FormResize() {}

void TForm3::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm3::FormCreate() {
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // Places the window at the top-left corner and sizes it to the work area, height first and
    // then width. The frame has not yet been taken into account, so showEvent corrects for it.
    move(0, 0);
    resize(width(), workArea.height());
    resize(workArea.width(), height());
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The placement meant the outer frame; the frame's size is known only
    // once the window is on screen.
    if (placedFrame_) return;
    placedFrame_ = true;
    const QSize frame = frameGeometry().size() - geometry().size();
    // Shrinking by the frame size makes the outer frame, not the client area, match the work area.
    // The flag makes this happen only on the first show.
    if (!frame.isEmpty()) resize(size() - frame);
}

void TForm3::PrepareChart1() {
    Chart1->plotLayout()->setMargins(PercentMargins(Chart1, kChart1Margin));
    if (curveChanged_) {
        QVector<double> x, y;
        x.reserve(Series2->Count());
        y.reserve(Series2->Count());
        for (const dopas::ChartPoint& p : Series2->Points()) {
            x.push_back(p.x);
            y.push_back(p.y);
        }
        // The third argument tells QCustomPlot the keys are already sorted, which holds because
        // the series is in ascending x.
        curve_->setData(x, y, true);
        curveChanged_ = false;
    }
    // A zoomed chart keeps its ranges, so new data does not throw the user out of the zoom.
    // Otherwise the axes refit to the points and the curve.
    if (!zoom1_->Zoomed()) Chart1->rescaleAxes();
    // Only the first point's label decides between text and numeric ticks for the whole axis.
    const bool textLabels = Series1->Count() > 0 && !Series1->Point(0).label.empty();
    Chart1->xAxis->setTicker(textLabels ? QSharedPointer<QCPAxisTicker>(labelTicker_) : numericTicker_);
    if (textLabels) {
        // Label widths must be compared at the pixel positions this replot will use, so the layout
        // is brought up to date first.
        LayOut(Chart1);
        UpdateBottomLabels();
    }
}

void TForm3::UpdateBottomLabels() {
    const QCPAxis* axis = Chart1->xAxis;
    const QFontMetricsF metrics(axis->tickLabelFont());
    const auto [first, last] = VisibleIndices(*Series1, axis->range());
    std::vector<dopas::LabelSpan> spans;
    for (int i = first; i <= last; ++i) {
        const dopas::ChartPoint& p = Series1->Point(i);
        spans.push_back({axis->coordToPixel(p.x), metrics.horizontalAdvance(QString::fromStdString(p.label))});
    }
    QMap<double, QString> ticks;
    for (int kept : dopas::NonOverlappingLabels(spans)) {
        // kept indexes spans, which start at the first visible point, so first is added back to
        // reach the series point. Points sharing an x keep only the last label inserted for it.
        const dopas::ChartPoint& p = Series1->Point(first + kept);
        ticks.insert(p.x, QString::fromStdString(p.label));
    }
    labelTicker_->setTicks(ticks);
}

void TForm3::PrepareChart2() {
    Chart2->plotLayout()->setMargins(PercentMargins(Chart2, kChart2Margin));
    // For example, a 640x426 chart times 0.94 gives 602x400 (QSize rounds each side), and the
    // depth is lround(0.0375 * 400) = 15.
    const QSize plot = Chart2->size() * (1 - 2 * kChart2Margin);
    const int depth = static_cast<int>(std::lround(kDepthShare * std::min(plot.width(), plot.height())));
    // Reserves the depth at the top and right of the plot for the oblique faces of the walls and
    // bars.
    Chart2->axisRect()->setMinimumMargins(QMargins(0, depth, depth, 0));
    bars_->SetDepth(depth);
    walls_->SetDepth(depth);
    // A zoomed or empty chart keeps its current value range, so no room for marks is added.
    if (zoom2_->Zoomed() || Series3->Count() == 0) return;

    Chart2->rescaleAxes();
    LayOut(Chart2);
    // Room at the ends of the value axis for the marks beyond the bars. A
    // mark above a bar starts half the depth back and may use the depth's
    // strip above the plot area.
    const QCPRange range = Chart2->yAxis->range();
    const double height = Chart2->axisRect()->height();
    // A mark above a bar may use the half of the depth strip behind it, so only the rest of its
    // extent must come from the axis. For example, an extent of 20 with depth 10 gives top = 15.
    const double top = range.upper > 0 || range.lower >= 0 ? std::max(0, bars_->MarkExtent() - depth / 2) : 0;
    const double bottom = range.lower < 0 ? bars_->MarkExtent() : 0;
    // If the marks would take more than two thirds of the plot height, the range is left as it
    // was.
    if (height - top - bottom < height / 3) return;  // too small a chart: bars before marks
    const double unitsPerPixel = range.size() / (height - top - bottom);
    // Worked example: height 300, top 15, bottom 20 and range 0..53 give 53/265 = 0.2 units per
    // pixel, and a new range of -4..56.
    Chart2->yAxis->setRange(range.lower - bottom * unitsPerPixel, range.upper + top * unitsPerPixel);
}

void TForm3::Chart1MouseMove() {
    const QPoint cursor = Chart1->mapFromGlobal(QCursor::pos());
    const QCPRange visible = Chart1->xAxis->range();
    const auto [first1, last1] = VisibleIndices(*Series1, visible);
    const auto [first2, last2] = VisibleIndices(*Series2, visible);
    const int i1 = dopas::PointUnderCursor(Pixels(*Series1, Chart1), first1, last1, cursor);
    // A measured point takes precedence: the curve is searched only when no point is near the
    // cursor.
    const int i2 = i1 >= 0 ? -1 : dopas::LinePointUnderCursor(Pixels(*Series2, Chart1), first2, last2, cursor);

    const dopas::ChartSeries* series = i1 >= 0 ? Series1 : Series2;
    const int index = i1 >= 0 ? i1 : i2;
    if (index < 0) {
        panels_[0]->clear();
        panels_[1]->clear();
        return;
    }
    QFont font = StatusBar1->font();
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    StatusBar1->setFont(font);
    QPalette palette = StatusBar1->palette();
    // Blue marks a measured point's coordinates and red a curve sample's.
    palette.setColor(QPalette::WindowText, i1 >= 0 ? QColor(0, 0, 255) : QColor(255, 0, 0));
    StatusBar1->setPalette(palette);

    // Uses only the first character of the locale's decimal point, since FloatToStr takes a single
    // char.
    const char separator = QLocale::system().decimalPoint().front().toLatin1();
    panels_[0]->setText(QStringLiteral("Wsp X = ") +
                        QString::fromStdString(dopas::FloatToStr(series->XValue(index), separator)));
    panels_[1]->setText(QStringLiteral("Wsp Y = ") +
                        QString::fromStdString(dopas::FloatToStr(series->YValue(index), separator)));
}

void TForm3::ShowPopupMenu(QPoint globalPos) { PopupMenu1->popup(globalPos); }

void TForm3::Zapiszwykresdopliku1Click() {
    // A cancelled dialog saves nothing.
    if (!SavePictureDialog1.Execute(this)) return;
    // Tab 0 is the function chart, and any other tab saves the deviation chart.
    QCustomPlot* chart = PageControl1->currentIndex() == 0 ? Chart1 : Chart2;
    const QString path = SavePictureDialog1.FileName();
    const QImage picture = chart->toPixmap(chart->width(), chart->height()).toImage();

    // Written beside the target and put in its place when complete, so a
    // failed save leaves an existing file as it was.
    QSaveFile file(path);
    // When writing beside the target is not possible, QSaveFile writes to the target directly, and
    // then a failed save can leave the file part-written.
    file.setDirectWriteFallback(true);
    // Each call throws, so a failed step stops the save before the later steps, and an uncommitted
    // QSaveFile discards its temporary file.
    const auto fail = [&path](const QString& reason) {
        throw dopas::EFCreateError(path.toStdString(), reason.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) fail(writer.errorString());
    if (!file.commit()) fail(file.errorString());
}
