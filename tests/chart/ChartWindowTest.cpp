#include "chart/ChartWindow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <qcustomplot.h>

#include "chart/Bar3DPlottable.h"
#include "chart/ChartZoomPan.h"
#include "chart/FunctionChart.h"
#include "chart/PointsPlottable.h"
#include "fit/AccurateFit.h"
#include "fit/PlotData.h"
#include "platform/Errors.h"
#include "support/FindChild.h"
#include "support/SaveFailures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace {

using dopas::fit::kGreen;
using dopas::fit::kNoOwnColour;
using dopas::fit::kRed;

QString Separator() { return QLocale::system().decimalPoint(); }

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        form = std::make_unique<dopas::ChartWindow>(plot, folders);
        form->resize(640, 480);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Fills the series as a computation does and lets the charts redraw.
    void Fill(const std::vector<std::pair<double, double>>& points,
              const std::vector<std::pair<double, double>>& curve) {
        for (auto* series : {(&plot.points), (&plot.curve), (&plot.deviations)}) series->Clear();
        for (const auto& [x, y] : points) {
            plot.points.AddXY(x, y, std::to_string(static_cast<long long>(x)), kRed);
            plot.deviations.AddXY(x, y / 2, "", kNoOwnColour);
        }
        for (const auto& [x, y] : curve) plot.curve.AddXY(x, y, "", kGreen);
        Redraw();
    }

    void Redraw() {
        QCoreApplication::processEvents();
        FunctionChart()->replot();
        DeviationChart()->replot();
    }

    QPoint PixelOf(const dopas::fit::ChartSeries& series, int i) const {
        return dopas::PointPixel(FunctionChart()->xAxis, FunctionChart()->yAxis, series.XValue(i), series.YValue(i));
    }

    // Puts the mouse cursor at `pixel` of the function chart and runs the readout.
    void MoveTo(QPoint pixel) {
        QCursor::setPos(FunctionChart()->mapToGlobal(pixel));
        QMouseEvent move(QEvent::MouseMove, QPointF(pixel), FunctionChart()->mapToGlobal(QPointF(pixel)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(FunctionChart(), &move);
    }

    QCustomPlot* FunctionChart() const { return Child<QCustomPlot>(form.get(), "functionChart"); }
    QCustomPlot* DeviationChart() const { return Child<QCustomPlot>(form.get(), "deviationChart"); }
    QTabWidget* Pages() const { return Child<QTabWidget>(form.get(), "pages"); }
    void SaveChart() const { Child<QAction>(form.get(), "saveChartAction")->trigger(); }
    void CopyChart() const { Child<QAction>(form.get(), "copyChartAction")->trigger(); }

    // One wheel step (120 = a notch; negative turns backward) at `pixel` of `chart`.
    static void Wheel(QCustomPlot* chart, QPoint pixel, int delta) {
        QWheelEvent wheel(QPointF(pixel), chart->mapToGlobal(QPointF(pixel)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
    }

    void ZoomFunctionChart(const QCPRange& x, const QCPRange& y) {
        form->FunctionZoom()->ZoomTo(x, y);
        QTRY_VERIFY(!form->FunctionZoom()->Animating());
        FunctionChart()->replot();
    }

    QColor StatusColour() const {
        return Child<QStatusBar>(form.get(), "statusBar")->palette().color(QPalette::WindowText);
    }

    dopas::fit::PlotData plot;
    dopas::FolderMemory folders;
    std::unique_ptr<dopas::ChartWindow> form;
};

TEST_F(ChartWindowTest, OpensAtTheScreenOriginWithTheWorkAreaSize) {
    dopas::fit::PlotData freshPlot;
    dopas::ChartWindow fresh(freshPlot, folders);
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(fresh.pos(), QPoint(0, 0));
    EXPECT_EQ(fresh.size(), workArea.size());
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Wykres"));
    EXPECT_TRUE(fresh.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Child<QTabWidget>(&fresh, "pages")->currentIndex(), 0);
    EXPECT_EQ(Child<QTabWidget>(&fresh, "pages")->tabText(0), QStringLiteral("Funkcja :"));
    EXPECT_EQ(Child<QTabWidget>(&fresh, "pages")->tabText(1), QStringLiteral("Bledy :"));
    EXPECT_EQ(Child<QStatusBar>(&fresh, "statusBar")->height(), 19);
    const QList<QAction*> menu = Child<QMenu>(&fresh, "chartMenu")->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0], Child<QAction>(&fresh, "saveChartAction"));
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Zapisz wykres do pliku"));
    EXPECT_FALSE(menu[0]->icon().isNull());
    EXPECT_EQ(menu[1], Child<QAction>(&fresh, "copyChartAction"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("Kopiuj wykres"));
    EXPECT_FALSE(menu[1]->icon().isNull());
}

TEST_F(ChartWindowTest, ClosingOnlyHides) {
    Fill({{0, 1}, {1, 3}}, {{0, 1}, {1, 3}});
    Pages()->setCurrentIndex(1);
    form->close();
    EXPECT_FALSE(form->isVisible());
    form->show();
    EXPECT_EQ(Pages()->currentIndex(), 1);
    EXPECT_EQ(plot.points.Count(), 2);
}

TEST_F(ChartWindowTest, ReadoutShowsAMeasuredPointInBlueBold) {
    Fill({{0.00001, 2.5}, {4, 1}}, {});
    MoveTo(PixelOf(plot.points, 0) + QPoint(3, -3));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 1E-5"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Wsp Y = 2") + Separator() + QStringLiteral("5"));
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));
    EXPECT_TRUE(Child<QStatusBar>(form.get(), "statusBar")->font().bold());
    // The readout's labels take the status bar's font and colour.
    EXPECT_TRUE(form->findChildren<QLabel*>().first()->font().bold());

    MoveTo(PixelOf(plot.points, 0) + QPoint(4, 0));
    EXPECT_EQ(form->PanelText(0), QString());
    EXPECT_EQ(form->PanelText(1), QString());
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));  // the font stays as it was
    EXPECT_TRUE(Child<QStatusBar>(form.get(), "statusBar")->font().bold());
}

TEST_F(ChartWindowTest, ReadoutOnTheCurveShowsTheSegmentsLeftSampleInRedBold) {
    // A flat curve between two measured points far from it.
    Fill({{0, 10}, {10, 0}}, {{0, 5}, {2.5, 5}, {5, 5}, {7.5, 5}, {10, 5}});
    const QPoint left = PixelOf(plot.curve, 1);
    const QPoint right = PixelOf(plot.curve, 2);
    MoveTo(QPoint((left.x() + right.x()) / 2, left.y()));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 2") + Separator() + QStringLiteral("5"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Wsp Y = 5"));
    EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
    EXPECT_TRUE(Child<QStatusBar>(form.get(), "statusBar")->font().bold());

    MoveTo(right);  // a sample's own pixel
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 5"));

    MoveTo(QPoint((left.x() + right.x()) / 2, left.y() + 2));
    EXPECT_EQ(form->PanelText(0), QString());
}

TEST_F(ChartWindowTest, MeasuredPointWinsOverTheCurveThroughIt) {
    Fill({{0, 0}, {1, 1}, {2, 4}}, {{0, 0}, {1, 1}, {2, 4}});
    MoveTo(PixelOf(plot.curve, 1));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 1"));
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));
}

TEST_F(ChartWindowTest, PointsOutsideTheVisibleRangeAreNotHit) {
    Fill({{0, 0}, {10, 10}}, {});
    ZoomFunctionChart(QCPRange(2, 12), FunctionChart()->yAxis->range());
    const QPoint hidden = PixelOf(plot.points, 0);
    ASSERT_LT(hidden.x(), FunctionChart()->axisRect()->left());
    MoveTo(hidden);
    EXPECT_EQ(form->PanelText(0), QString());
    MoveTo(PixelOf(plot.points, 1));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 10"));
}

TEST_F(ChartWindowTest, MovingOverTheDeviationChartChangesNothing) {
    Fill({{0, 0}, {1, 1}}, {});
    MoveTo(PixelOf(plot.points, 1));
    Pages()->setCurrentIndex(1);
    QTest::mouseMove(DeviationChart(), QPoint(5, 5));
    QTest::mouseMove(DeviationChart(), DeviationChart()->rect().center());
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 1"));
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));
}

TEST_F(ChartWindowTest, MouseMovesOverTheFunctionChartRunTheReadout) {
    Fill({{0, 0}, {1, 1}}, {});
    QTest::mouseMove(FunctionChart(), PixelOf(plot.points, 0));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 0"));
}

TEST_F(ChartWindowTest, BottomAxisShowsPointLabelsWithoutOverlap) {
    // Twenty points a hair apart share the pixels of a few labels.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 20; ++i) points.push_back({1000000 + i, i});
    Fill(points, {});
    const auto ticker = FunctionChart()->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    ASSERT_TRUE(ticker);
    const QMap<double, QString>& ticks = ticker->ticks();
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_LT(ticks.size(), 20);
    EXPECT_EQ(ticks.first(), QStringLiteral("1000000"));
    const QFontMetricsF metrics(FunctionChart()->xAxis->tickLabelFont());
    double lastRight = -1e9;
    for (auto it = ticks.begin(); it != ticks.end(); ++it) {
        const double centre = FunctionChart()->xAxis->coordToPixel(it.key());
        const double half = metrics.horizontalAdvance(it.value()) / 2;
        EXPECT_GE(centre - half, lastRight) << it.value().toStdString();
        lastRight = centre + half;
    }

    // Zoomed in far enough, every label of the visible points is shown.
    ZoomFunctionChart(QCPRange(1000000, 1000002), FunctionChart()->yAxis->range());
    EXPECT_EQ(ticker->ticks().keys(), (QList<double>{1000000, 1000001, 1000002}));
}

TEST_F(ChartWindowTest, AxesFitTheDataAfterAComputation) {
    Fill({{1, 2}, {3, -4}}, {{0.5, 6}, {3.5, -5}});
    // A shown window redraws by itself once the computation has returned.
    plot.curve.AddXY(4, 7, "", kGreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(FunctionChart()->xAxis->range(), QCPRange(0.5, 4));
    plot.curve.Clear();
    plot.curve.AddXY(0.5, 6, "", kGreen);
    plot.curve.AddXY(3.5, -5, "", kGreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(FunctionChart()->xAxis->range(), QCPRange(0.5, 3.5));
    EXPECT_EQ(FunctionChart()->yAxis->range(), QCPRange(-5, 6));
    // The bar chart takes in 0 and half a bar each side, plus room for marks.
    const QCPRange bars = DeviationChart()->yAxis->range();
    EXPECT_EQ(DeviationChart()->xAxis->range(), QCPRange(0, 4));
    EXPECT_GT(bars.upper, 1);
    EXPECT_LT(bars.lower, -2);
}

TEST_F(ChartWindowTest, ZoomDragsAndPan) {
    Fill({{0, 0}, {10, 10}}, {});
    QCustomPlot* chart = FunctionChart();
    const QPoint from = chart->axisRect()->rect().center();
    const QPoint to = from + QPoint(40, 30);
    const double x0 = chart->xAxis->pixelToCoord(from.x()), x1 = chart->xAxis->pixelToCoord(to.x());
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    EXPECT_TRUE(form->FunctionZoom()->Zoomed());
    QTRY_VERIFY(!form->FunctionZoom()->Animating());
    EXPECT_DOUBLE_EQ(chart->xAxis->range().lower, x0);
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, x1);

    // A new computation returns to the whole chart.
    Fill({{0, 0}, {20, 20}}, {});
    EXPECT_FALSE(form->FunctionZoom()->Zoomed());
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, 20);
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    QTRY_VERIFY(!form->FunctionZoom()->Animating());

    // The right button pans: dragging right shows what lies to the left.
    const QCPRange before = chart->xAxis->range();
    QTest::mousePress(chart, Qt::RightButton, {}, from);
    QTest::mouseMove(chart, from + QPoint(20, 0));
    QTest::mouseRelease(chart, Qt::RightButton, {}, from + QPoint(20, 0));
    Redraw();
    EXPECT_LT(chart->xAxis->range().lower, before.lower);
    EXPECT_NEAR(chart->xAxis->range().size(), before.size(), 1e-9);
    EXPECT_FALSE(Child<QMenu>(form.get(), "chartMenu")->isVisible());

    // Dragging up and to the left returns to the full view of the data.
    QTest::mousePress(chart, Qt::LeftButton, {}, to);
    QTest::mouseMove(chart, from);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, from);
    Redraw();
    EXPECT_FALSE(form->FunctionZoom()->Zoomed());
    EXPECT_EQ(chart->xAxis->range(), QCPRange(0, 20));
}

TEST_F(ChartWindowTest, WheelZoomsAroundThePointerAndDragUpLeftUndoesIt) {
    Fill({{0, 0}, {10, 10}}, {});
    QCustomPlot* chart = FunctionChart();
    const QPoint at = chart->axisRect()->rect().center() + QPoint(-60, 25);
    const double x = chart->xAxis->pixelToCoord(at.x()), y = chart->yAxis->pixelToCoord(at.y());
    const QCPRange wholeX = chart->xAxis->range(), wholeY = chart->yAxis->range();
    ASSERT_FALSE(form->FunctionZoom()->Zoomed());

    // Forward narrows both ranges; the point under the pointer stays there.
    Wheel(chart, at, 120);
    EXPECT_TRUE(form->FunctionZoom()->Zoomed());
    EXPECT_GT(chart->xAxis->range().lower, wholeX.lower);
    EXPECT_LT(chart->xAxis->range().upper, wholeX.upper);
    EXPECT_NEAR(chart->xAxis->range().size(), wholeX.size() * 0.85, 1e-9);
    EXPECT_NEAR(chart->yAxis->range().size(), wholeY.size() * 0.85, 1e-9);
    EXPECT_NEAR(chart->xAxis->pixelToCoord(at.x()), x, 1e-9);
    EXPECT_NEAR(chart->yAxis->pixelToCoord(at.y()), y, 1e-9);

    // Backward undoes the step, and a second one widens beyond the data.
    Wheel(chart, at, -120);
    EXPECT_NEAR(chart->xAxis->range().lower, wholeX.lower, 1e-9);
    EXPECT_NEAR(chart->xAxis->range().upper, wholeX.upper, 1e-9);
    Wheel(chart, at, -120);
    EXPECT_LT(chart->xAxis->range().lower, wholeX.lower);
    EXPECT_GT(chart->xAxis->range().upper, wholeX.upper);
    EXPECT_NEAR(chart->xAxis->pixelToCoord(at.x()), x, 1e-9);
    const QCPRange widened = chart->xAxis->range();
    Redraw();  // a zoomed chart keeps its ranges instead of fitting the data
    EXPECT_EQ(chart->xAxis->range(), widened);

    // A running zoom animation ends at its target before the wheel scales it.
    form->FunctionZoom()->ZoomTo(QCPRange(2, 8), QCPRange(2, 8));
    Wheel(chart, chart->axisRect()->rect().center(), 120);
    EXPECT_FALSE(form->FunctionZoom()->Animating());
    EXPECT_NEAR(chart->xAxis->range().size(), 6 * 0.85, 1e-9);

    // Dragging up and to the left returns to the whole chart.
    const QPoint from = chart->axisRect()->rect().center();
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, from - QPoint(40, 30));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, from - QPoint(40, 30));
    Redraw();
    EXPECT_FALSE(form->FunctionZoom()->Zoomed());
    EXPECT_EQ(chart->xAxis->range(), wholeX);
    EXPECT_EQ(chart->yAxis->range(), wholeY);

    // The deviation chart zooms by the wheel too.
    Pages()->setCurrentIndex(1);
    Redraw();
    const QCPRange bars = DeviationChart()->xAxis->range();
    Wheel(DeviationChart(), DeviationChart()->axisRect()->rect().center(), 120);
    EXPECT_TRUE(form->DeviationZoom()->Zoomed());
    EXPECT_NEAR(DeviationChart()->xAxis->range().size(), bars.size() * 0.85, 1e-9);
}

TEST_F(ChartWindowTest, RightClickOpensTheMenu) {
    QTest::mousePress(FunctionChart(), Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseRelease(FunctionChart(), Qt::RightButton, {}, QPoint(51, 50));
    EXPECT_TRUE(Child<QMenu>(form.get(), "chartMenu")->isVisible());
    Child<QMenu>(form.get(), "chartMenu")->hide();
    Pages()->setCurrentIndex(1);
    QTest::mousePress(DeviationChart(), Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseRelease(DeviationChart(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(Child<QMenu>(form.get(), "chartMenu")->isVisible());
    Child<QMenu>(form.get(), "chartMenu")->hide();
}

TEST_F(ChartWindowTest, KeptBottomLabelsAreASpaceApartAndTheEndLabelsFitTheWindow) {
    // x = 1000..1999: four-digit labels 1..2 pixels apart used to run together.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 1000; ++i) points.push_back({1000.0 + i, i % 7});
    Fill(points, {});
    const auto ticker = FunctionChart()->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    ASSERT_TRUE(ticker);
    const QFontMetricsF metrics(FunctionChart()->xAxis->tickLabelFont());
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    double lastRight = -1e9;
    for (auto it = ticker->ticks().begin(); it != ticker->ticks().end(); ++it) {
        const double centre = FunctionChart()->xAxis->coordToPixel(it.key());
        const double half = metrics.horizontalAdvance(it.value()) / 2;
        EXPECT_GE(centre - half, lastRight + space) << it.value().toStdString();
        lastRight = centre + half;
    }

    // The labels of the first and last point lie whole inside the chart,
    // however long they are.
    for (const double far : {1e12, 1e20}) {
        SCOPED_TRACE(far);
        Fill({{-far, 1}, {0, 2}, {far, 3}}, {});
        const QMap<double, QString>& ticks = ticker->ticks();
        ASSERT_TRUE(ticks.contains(-far));
        ASSERT_TRUE(ticks.contains(far));
        for (const double x : {-far, far}) {
            const double centre = FunctionChart()->xAxis->coordToPixel(x);
            const double half = metrics.horizontalAdvance(ticks.value(x)) / 2;
            EXPECT_GE(centre - half, 0);
            EXPECT_LE(centre + half, FunctionChart()->width());
        }
    }
}

TEST_F(ChartWindowTest, DeviationMarksAreNeverCutAtTheEdges) {
    // Negative bars at both ends with long marks, on a small chart and
    // zoomed so that bars stand at the edges of the plot area.
    Pages()->setCurrentIndex(1);
    form->resize(320, 240);
    Fill({{0, -1.197}, {1, 0.5}, {2, -0.485}, {3, 1234.5678}}, {});
    auto* bars = DeviationChart()->findChild<dopas::Bar3DPlottable*>();
    ASSERT_NE(bars, nullptr);
    const auto check = [&] {
        DeviationChart()->replot();
        const QRectF plotArea = QRectF(DeviationChart()->axisRect()->rect()).adjusted(0, -bars->Depth(), bars->Depth(), 0);
        for (const QRectF& box : bars->DrawnMarks()) {
            EXPECT_TRUE(plotArea.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        }
    };
    check();
    EXPECT_FALSE(bars->DrawnMarks().empty());
    form->DeviationZoom()->ZoomTo(QCPRange(-0.2, 2.2), QCPRange(-1.3, 0.6));
    QTRY_VERIFY(!form->DeviationZoom()->Animating());
    check();
}

TEST_F(ChartWindowTest, BringToFrontRestoresAMinimisedWindow) {
    form->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMinimized());
    form->BringToFront();
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ChartWindowTest, ANewComputationClearsTheReadoutAndShowsTheWholeChart) {
    Fill({{0, 0}, {10, 10}}, {});
    MoveTo(PixelOf(plot.points, 1));
    ASSERT_FALSE(form->PanelText(0).isEmpty());
    ZoomFunctionChart(QCPRange(8, 12), QCPRange(8, 12));
    ASSERT_TRUE(form->FunctionZoom()->Zoomed());

    Fill({{100, 0}, {200, 5}}, {});  // clears the series and fills them anew
    EXPECT_EQ(form->PanelText(0), QString());
    EXPECT_EQ(form->PanelText(1), QString());
    EXPECT_FALSE(form->FunctionZoom()->Zoomed());
    EXPECT_FALSE(form->DeviationZoom()->Zoomed());
    EXPECT_TRUE(FunctionChart()->xAxis->range().contains(150));
}

// Fills the plot data as a computation does: emptied, then point by point.
void Compute(dopas::fit::PlotData& plot, int points) {
    plot.Clear();
    for (int i = 0; i < points; ++i) {
        plot.points.AddXY(i, i % 7, std::to_string(i), kRed);
        plot.curve.AddXY(i, 3, "", kGreen);
        plot.deviations.AddXY(i, i % 7 - 3, "", kNoOwnColour);
    }
}

TEST_F(ChartWindowTest, DrawsOnlyWhatIsSeen) {
    dopas::fit::PlotData freshPlot;
    dopas::ChartWindow fresh(freshPlot, folders);
    fresh.resize(640, 480);
    QCustomPlot* function = Child<QCustomPlot>(&fresh, "functionChart");
    QCustomPlot* deviation = Child<QCustomPlot>(&fresh, "deviationChart");
    QSignalSpy functionRedraws(function, &QCustomPlot::afterReplot);
    QSignalSpy deviationRedraws(deviation, &QCustomPlot::afterReplot);
    const auto settle = [] { QTest::qWait(30); };

    // Never opened: computations draw nothing.
    for (int computation = 0; computation < 3; ++computation) Compute(freshPlot, 40);
    settle();
    EXPECT_EQ(functionRedraws.count(), 0);
    EXPECT_EQ(deviationRedraws.count(), 0);

    // Shown: the chart in view is drawn with the data (as often as the
    // window's first layout resizes it); the other page's chart waits until
    // its page is shown, and is then drawn once.
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    settle();
    EXPECT_GE(functionRedraws.count(), 1);
    EXPECT_EQ(deviationRedraws.count(), 0);
    EXPECT_EQ(function->xAxis->range(), QCPRange(0, 39));
    functionRedraws.clear();
    Child<QTabWidget>(&fresh, "pages")->setCurrentIndex(1);
    settle();
    EXPECT_EQ(deviationRedraws.count(), 1);
    EXPECT_EQ(deviation->xAxis->range(), QCPRange(-0.5, 39.5));

    // Open: a computation costs one redraw of the chart in view.
    Compute(freshPlot, 40);
    settle();
    EXPECT_EQ(functionRedraws.count(), 0);
    EXPECT_EQ(deviationRedraws.count(), 2);

    // Zoomed, then closed: a computation draws nothing, and the window
    // comes back with the whole of the new data.
    Wheel(deviation, deviation->axisRect()->rect().center(), 120);
    settle();
    ASSERT_TRUE(fresh.DeviationZoom()->Zoomed());
    fresh.close();
    functionRedraws.clear();
    deviationRedraws.clear();
    Compute(freshPlot, 80);
    settle();
    EXPECT_EQ(functionRedraws.count(), 0);
    EXPECT_EQ(deviationRedraws.count(), 0);
    EXPECT_FALSE(fresh.DeviationZoom()->Zoomed());
    fresh.show();
    settle();
    EXPECT_EQ(functionRedraws.count(), 0);
    EXPECT_EQ(deviationRedraws.count(), 1);
    EXPECT_EQ(deviation->xAxis->range(), QCPRange(-0.5, 79.5));
}

TEST_F(ChartWindowTest, PointsBeyondThePlotAreaAreNeitherDrawnNorHit) {
    Fill({{0, 0}, {5, 10}, {10, 5}}, {});
    QCustomPlot* chart = FunctionChart();
    // In the whole view the highest point stands on the frame, drawn whole.
    const int frame = chart->axisRect()->top() - 1;  // the row of the frame's top line
    const QPoint top = PixelOf(plot.points, 1);
    ASSERT_EQ(top.y(), frame);
    EXPECT_EQ(chart->toPixmap().toImage().pixelColor(top - QPoint(0, 2)), QColor(Qt::red));

    // Zoomed so that it lies three pixels above the frame, in the margin.
    const double height = chart->axisRect()->height();
    ZoomFunctionChart(chart->xAxis->range(), QCPRange(0, 10 * height / (height + 3)));
    const QPoint above = PixelOf(plot.points, 1);
    ASSERT_EQ(above.y(), frame - 3);
    const QImage zoomed = chart->toPixmap().toImage();
    for (int y = 0; y < frame; ++y) {
        for (int x = above.x() - 5; x <= above.x() + 5; ++x)
            EXPECT_NE(zoomed.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    }
    MoveTo(above);
    EXPECT_EQ(form->PanelText(0), QString());
    // The point inside the plot area is drawn and hit as before.
    EXPECT_EQ(zoomed.pixelColor(PixelOf(plot.points, 2)), QColor(Qt::red));
    MoveTo(PixelOf(plot.points, 2));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 10"));
}

class ChartWindowSaveTest : public ChartWindowTest {
protected:
    QString PathIn(const QString& name) const { return QString::fromStdString(dir.File(name.toStdString())); }
    TempDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(ChartWindowSaveTest, SavesTheFunctionChartAsShown) {
    Fill({{0, 0}, {10, 10}}, {});
    const QString path = PathIn(QStringLiteral("chart.bmp"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a picture");
    }
    dialogs.fileAnswers.push_back(path);
    SaveChart();

    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].save);
    // Bitmaps stay the first and default type.
    const QString filter = dialogs.fileRequests[0].request.filter;
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Bitmaps (*.bmp)"))) << filter.toStdString();
    for (const char* type : {"(*.png)", "(*.svg)", "(*.pdf)"})
        EXPECT_TRUE(filter.contains(QLatin1String(type))) << type;
    EXPECT_EQ(dialogs.fileRequests[0].request.defaultSuffix, QStringLiteral("bmp"));

    QImage saved;
    ASSERT_TRUE(saved.load(path, "bmp"));  // the old file was replaced
    EXPECT_EQ(saved.size(), FunctionChart()->size());
    EXPECT_EQ(saved.pixelColor(PixelOf(plot.points, 1)), QColor(Qt::red));
    EXPECT_EQ(saved.pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(ChartWindowSaveTest, SavesTheDeviationChartWhenItsPageIsActive) {
    Fill({{0, 1}, {1, -1}}, {});
    Pages()->setCurrentIndex(1);
    form->resize(700, 500);
    QCoreApplication::processEvents();
    const QString path = PathIn(QStringLiteral("bars.bmp"));
    dialogs.fileAnswers.push_back(path);
    SaveChart();
    QImage saved;
    ASSERT_TRUE(saved.load(path, "bmp"));
    EXPECT_EQ(saved.size(), DeviationChart()->size());
    EXPECT_NE(saved.size(), FunctionChart()->size());
    // The left wall's colour shows at the left edge of the plot area.
    const QRect plot = DeviationChart()->axisRect()->rect();
    EXPECT_EQ(saved.pixelColor(plot.left() + 2, plot.center().y()), QColor(83, 136, 179));
}

TEST_F(ChartWindowSaveTest, CancelSavesNothing) {
    SaveChart();
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(QDir(QString::fromStdString(dir.Path())).isEmpty());
}

// Each page and each type of picture is a save site: a failed save shows
// the platform's error (the path and the system's reason, not "Unknown
// error"), makes no file and leaves the window as it was.
TEST_F(ChartWindowSaveTest, EverySaveSiteShowsThePlatformsError) {
    Fill({{0, 1}, {10, -1}}, {});
    const struct {
        int page;
        const char* name;
    } sites[] = {{0, "chart.bmp"}, {1, "chart.png"}, {0, "chart.svg"}, {1, "chart.pdf"}};
    int caseNumber = 0;
    for (const auto& site : sites) {
        for (const SaveFailure& failure : SaveFailures()) {
            SCOPED_TRACE(std::string(site.name) + " from page " + std::to_string(site.page) + ": " + failure.what);
            Pages()->setCurrentIndex(site.page);
            CheckFailedSave(dialogs, failure, dir.File("case" + std::to_string(++caseNumber)), site.name,
                            [&] { SaveChart(); });
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(Pages()->currentIndex(), site.page);
        }
    }
}

// The type of a saved file, told by its contents.
QString FileType(const QByteArray& bytes) {
    if (bytes.startsWith("BM")) return QStringLiteral("bmp");
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return QStringLiteral("png");
    if (bytes.startsWith("%PDF-")) return QStringLiteral("pdf");
    QXmlStreamReader xml(bytes);
    return xml.readNextStartElement() && xml.name() == QLatin1String("svg") ? QStringLiteral("svg") : QString();
}

bool Red(const QColor& colour) { return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60; }

TEST_F(ChartWindowSaveTest, TheNamesExtensionChoosesTheTypeAndEachTypeHoldsTheChartAsShown) {
    Fill({{0, 0}, {10, 10}}, {});
    ZoomFunctionChart(QCPRange(-5, 15), QCPRange(-2, 12));
    const QSize size = FunctionChart()->size();
    const QPoint point = PixelOf(plot.points, 1);
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"a.bmp", "bmp"}, {"b.png", "png"}, {"c.PNG", "png"}, {"d.svg", "svg"}, {"e.Svg", "svg"},
                 {"f.pdf", "pdf"}, {"g.PDF", "pdf"}, {"h", "bmp"}, {"i.txt", "bmp"}, {"j.png.bmp", "bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathIn(QString::fromLatin1(c.name));
        dialogs.fileAnswers.push_back(path);
        SaveChart();
        ASSERT_TRUE(dialogs.messages.empty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(FileType(bytes), QLatin1String(c.type));

        QImage picture;
        if (FileType(bytes) == QLatin1String("svg")) {
            QSvgRenderer svg(bytes);
            ASSERT_TRUE(svg.isValid());
            EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), size));
            picture = QImage(size, QImage::Format_RGB32);
            picture.fill(Qt::black);  // the picture's own background must cover it
            QPainter painter(&picture);
            svg.render(&painter);
        } else if (FileType(bytes) == QLatin1String("pdf")) {
            EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
            // An A4 landscape page (842 x 595 points), the chart within its margins.
            const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
            const QRegularExpressionMatch box = mediaBox.match(QString::fromLatin1(bytes));
            ASSERT_TRUE(box.hasMatch());
            EXPECT_NEAR(box.captured(1).toDouble(), 842, 1);
            EXPECT_NEAR(box.captured(2).toDouble(), 595, 1);
            continue;
        } else {
            ASSERT_TRUE(picture.loadFromData(bytes, c.type));
        }
        EXPECT_EQ(picture.size(), size);
        EXPECT_TRUE(Red(picture.pixelColor(point))) << picture.pixelColor(point).name().toStdString();
        EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));
    }
}

TEST_F(ChartWindowTest, CopyPutsTheActivePagesChartOnTheClipboard) {
    Fill({{0, 1}, {10, -1}}, {});
    QGuiApplication::clipboard()->clear();
    CopyChart();
    QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), FunctionChart()->size());
    EXPECT_EQ(copied.pixelColor(PixelOf(plot.points, 1)), QColor(Qt::red));

    Pages()->setCurrentIndex(1);
    form->resize(700, 500);
    QCoreApplication::processEvents();
    CopyChart();
    copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), DeviationChart()->size());
    const QRect plotArea = DeviationChart()->axisRect()->rect();
    EXPECT_EQ(copied.pixelColor(plotArea.left() + 2, plotArea.center().y()), QColor(83, 136, 179));
}

}  // namespace

namespace {

// The bands from the accurate fit: off at first (the chart looks as it
// always has), each switched on in the chart's menu; the accurate curve
// with its legend stands beside the report's only when the report is
// unreliable; the readout never reads the bands.
TEST_F(ChartWindowTest, BandsAndTheAccurateCurveFromTheMenu) {
    const std::vector<double> x{0, 1, 2, 3, 4}, y{1, 3, 2, 5, 4};
    std::vector<std::pair<double, double>> points, curve;
    for (std::size_t i = 0; i < x.size(); ++i) points.emplace_back(x[i], y[i]);
    for (int i = 0; i <= 40; ++i) curve.emplace_back(i / 10.0, 0.8 * (i / 10.0) + 1.4);
    Fill(points, curve);
    const QCPRange wholeY = FunctionChart()->yAxis->range();
    auto fit = std::make_shared<const dopas::fit::AccurateFit>(dopas::fit::FitAccurately({{x, y}, 1}));
    plot.accurate.Set(fit, false);
    Redraw();
    const dopas::FunctionChart& chart = form->Function();
    EXPECT_FALSE(chart.ConfidenceBandDrawn());
    EXPECT_FALSE(chart.PredictionBandDrawn());
    EXPECT_FALSE(chart.AccurateCurveDrawn());
    EXPECT_EQ(FunctionChart()->yAxis->range(), wholeY);

    auto* confidence = Child<QAction>(form.get(), "confidenceBandAction");
    auto* prediction = Child<QAction>(form.get(), "predictionBandAction");
    EXPECT_EQ(confidence->text(), QStringLiteral("Pasmo ufności"));
    EXPECT_EQ(prediction->text(), QStringLiteral("Pasmo predykcji"));
    confidence->trigger();
    Redraw();
    EXPECT_TRUE(chart.ConfidenceBandDrawn());
    EXPECT_FALSE(chart.PredictionBandDrawn());
    prediction->trigger();
    Redraw();
    EXPECT_TRUE(chart.PredictionBandDrawn());
    // The prediction band is the wider: the axes take it in.
    EXPECT_GT(FunctionChart()->yAxis->range().size(), wholeY.size());
    // Half-way between points, inside the bands but on no point or curve: no readout.
    MoveTo(QPoint(FunctionChart()->xAxis->coordToPixel(0.5),
                  FunctionChart()->yAxis->coordToPixel(0.8 * 0.5 + 1.4 + 1.0)));
    EXPECT_EQ(form->PanelText(0), QString());

    // An unreliable report: the accurate curve, dashed, with a legend.
    plot.accurate.Set(fit, true);
    Redraw();
    EXPECT_TRUE(chart.AccurateCurveDrawn());
    EXPECT_TRUE(FunctionChart()->legend->visible());
    // A new computation forgets the fit: nothing drawn from it.
    plot.Clear();
    Redraw();
    EXPECT_FALSE(chart.ConfidenceBandDrawn());
    EXPECT_FALSE(chart.AccurateCurveDrawn());
    EXPECT_FALSE(FunctionChart()->legend->visible());
}

// The chart's menu and its commands from the keyboard.
TEST_F(ChartWindowTest, TheMenuAndItsCommandsFromTheKeyboard) {
    Fill({{0, 1}, {1, 3}}, {{0, 1}, {1, 3}});
    form->activateWindow();
    auto* menu = Child<QMenu>(form.get(), "chartMenu");
    QTest::keyClick(form.get(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    EXPECT_EQ(menu->actions().size(), 2);  // no fit checked: no bands to offer
    menu->hide();
    // With a checked fit the function page's menu offers the bands; the
    // deviation page's does not.
    plot.accurate.Set(
        std::make_shared<const dopas::fit::AccurateFit>(dopas::fit::FitAccurately({{{0, 1, 2}, {1, 3, 2}}, 1})),
                      false);
    QTest::keyClick(form.get(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    EXPECT_TRUE(menu->actions().contains(Child<QAction>(form.get(), "confidenceBandAction")));
    EXPECT_TRUE(menu->actions().contains(Child<QAction>(form.get(), "predictionBandAction")));
    menu->hide();
    Child<QTabWidget>(form.get(), "pages")->setCurrentIndex(1);
    QTest::keyClick(form.get(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->isVisible());
    EXPECT_EQ(menu->actions().size(), 2);
    menu->hide();
    Child<QTabWidget>(form.get(), "pages")->setCurrentIndex(0);
    EXPECT_EQ(Child<QAction>(form.get(), "saveChartAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Child<QAction>(form.get(), "copyChartAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
}

}  // namespace
