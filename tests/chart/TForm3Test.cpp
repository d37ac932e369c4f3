/*
 * Widget tests for TForm3, a window with a function chart (Chart1) and a deviation bar chart
 * (Chart2) on two tabs. It also has a status bar readout of the point under the cursor and a popup
 * menu that saves the active chart as a bitmap. Each test gets a freshly shown form. Fill loads
 * Series1 with measured points, Series2 with curve samples and Series3 with halved values. The
 * tests then check readout text and colour, hit priority, zoom and pan, axis ranges, tick labels
 * and saving, with file dialogs answered by ScriptedDialogs.
 */
#include "chart/TForm3.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include "chart/ChartZoomPan.h"
#include "chart/PointsPlottable.h"
#include "fit/Fit.h"
#include "platform/Errors.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApplication.h"

namespace {

using dopas::fit::kGreen;
using dopas::fit::kNoOwnColour;
using dopas::fit::kRed;

// Numbers in the readout use the system locale's decimal point, so expected strings are built with
// it.
QString Separator() { return QLocale::system().decimalPoint(); }

class TForm3Test : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        form = std::make_unique<TForm3>(nullptr);
        form->resize(640, 480);
        form->show();
        // Pixel mapping and mouse events need a mapped window, so the test stops if the form never
        // appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Fills the series as a computation does and lets the charts redraw.
    void Fill(const std::vector<std::pair<double, double>>& points,
              const std::vector<std::pair<double, double>>& curve) {
        // All three series are cleared so that points from an earlier Fill do not linger.
        for (auto* series : {form->Series1, form->Series2, form->Series3}) series->Clear();
        for (const auto& [x, y] : points) {
            // The point label is x truncated to a whole number. The bottom axis shows these
            // labels, for example "1000000".
            form->Series1->AddXY(x, y, std::to_string(static_cast<long long>(x)), kRed);
            // Series3 carries half of each y. The bar chart range checks later rest on these
            // halves, such as 1 and -2.
            form->Series3->AddXY(x, y / 2, "", kNoOwnColour);
        }
        for (const auto& [x, y] : curve) form->Series2->AddXY(x, y, "", kGreen);
        Redraw();
    }

    void Redraw() {
        // Pending events are processed first so that queued updates land before the forced replot.
        QCoreApplication::processEvents();
        form->Chart1->replot();
        form->Chart2->replot();
    }

    // The Chart1 axes are used, so this only gives true pixels for series drawn on Chart1.
    QPoint PixelOf(const dopas::ChartSeries& series, int i) const {
        return dopas::PointPixel(form->Chart1->xAxis, form->Chart1->yAxis, series.XValue(i), series.YValue(i));
    }

    // Puts the mouse cursor at `pixel` of Chart1 and runs the readout.
    void MoveTo(QPoint pixel) {
        QCursor::setPos(form->Chart1->mapToGlobal(pixel));
        // Chart1MouseMove takes no position, so the global cursor is placed first.
        form->Chart1MouseMove();
    }

    void ZoomChart1(const QCPRange& x, const QCPRange& y) {
        form->Zoom1()->ZoomTo(x, y);
        // ZoomTo animates. QTRY_VERIFY spins the event loop until it stops, and the replot then
        // makes pixel mapping follow the new range.
        QTRY_VERIFY(!form->Zoom1()->Animating());
        form->Chart1->replot();
    }

    QColor StatusColour() const { return form->StatusBar1->palette().color(QPalette::WindowText); }

    std::unique_ptr<TForm3> form;
};

// A form that is built but never shown already has its size, position, titles, the 19-pixel status
// bar and the menu with one action and its icon.
TEST_F(TForm3Test, OpensAtTheScreenOriginWithTheWorkAreaSize) {
    TForm3 fresh(nullptr);
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(fresh.pos(), QPoint(0, 0));
    EXPECT_EQ(fresh.size(), workArea.size());
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Wykres"));
    EXPECT_TRUE(fresh.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(fresh.PageControl1->currentIndex(), 0);
    EXPECT_EQ(fresh.PageControl1->tabText(0), QStringLiteral("Funkcja :"));
    EXPECT_EQ(fresh.PageControl1->tabText(1), QStringLiteral("Bledy :"));
    EXPECT_EQ(fresh.StatusBar1->height(), 19);
    EXPECT_EQ(fresh.PopupMenu1->actions().size(), 1);
    EXPECT_EQ(fresh.Zapiszwykresdopliku1->text(), QStringLiteral("Zapisz wykres do pliku"));
    EXPECT_FALSE(fresh.Zapiszwykresdopliku1->icon().isNull());
}

// Close only hides the form, so the tab choice and series data survive a second show.
TEST_F(TForm3Test, ClosingOnlyHides) {
    Fill({{0, 1}, {1, 3}}, {{0, 1}, {1, 3}});
    form->PageControl1->setCurrentIndex(1);
    form->close();
    EXPECT_FALSE(form->isVisible());
    form->show();
    EXPECT_EQ(form->PageControl1->currentIndex(), 1);
    EXPECT_EQ(form->Series1->Count(), 2);
}

TEST_F(TForm3Test, ReadoutShowsAMeasuredPointInBlueBold) {
    // x = 0.00001 checks that a tiny value is shown as 1E-5. The offset of 3 right and 3 up stays
    // inside the point's box.
    Fill({{0.00001, 2.5}, {4, 1}}, {});
    MoveTo(PixelOf(*form->Series1, 0) + QPoint(3, -3));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 1E-5"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Wsp Y = 2") + Separator() + QStringLiteral("5"));
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));
    EXPECT_TRUE(form->StatusBar1->font().bold());
    // The readout's labels take the status bar's font and colour.
    EXPECT_TRUE(form->findChildren<QLabel*>().first()->font().bold());

    // Four pixels off misses. The panels empty, but the colour and bold font from the last hit
    // stay.
    MoveTo(PixelOf(*form->Series1, 0) + QPoint(4, 0));
    EXPECT_EQ(form->PanelText(0), QString());
    EXPECT_EQ(form->PanelText(1), QString());
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));  // the font stays as it was
    EXPECT_TRUE(form->StatusBar1->font().bold());
}

TEST_F(TForm3Test, ReadoutOnTheCurveShowsTheSegmentsLeftSampleInRedBold) {
    // A flat curve between two measured points far from it.
    Fill({{0, 10}, {10, 0}}, {{0, 5}, {2.5, 5}, {5, 5}, {7.5, 5}, {10, 5}});
    const QPoint left = PixelOf(*form->Series2, 1);
    const QPoint right = PixelOf(*form->Series2, 2);
    // Midway between samples at x 2.5 and 5, the readout names the left sample, 2.5, in red.
    MoveTo(QPoint((left.x() + right.x()) / 2, left.y()));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 2") + Separator() + QStringLiteral("5"));
    EXPECT_EQ(form->PanelText(1), QStringLiteral("Wsp Y = 5"));
    EXPECT_EQ(StatusColour(), QColor(255, 0, 0));
    EXPECT_TRUE(form->StatusBar1->font().bold());

    MoveTo(right);  // a sample's own pixel
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 5"));

    // Two pixels below the flat curve is off the line and clears the readout.
    MoveTo(QPoint((left.x() + right.x()) / 2, left.y() + 2));
    EXPECT_EQ(form->PanelText(0), QString());
}

TEST_F(TForm3Test, MeasuredPointWinsOverTheCurveThroughIt) {
    Fill({{0, 0}, {1, 1}, {2, 4}}, {{0, 0}, {1, 1}, {2, 4}});
    // The cursor is on both measured point 1 and curve sample 1. The blue readout shows the
    // measured point is tested first.
    MoveTo(PixelOf(*form->Series2, 1));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 1"));
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));
}

TEST_F(TForm3Test, PointsOutsideTheVisibleRangeAreNotHit) {
    Fill({{0, 0}, {10, 10}}, {});
    // Zooming x to 2..12 pushes point 0 left of the plot area, so its exact pixel must still miss.
    ZoomChart1(QCPRange(2, 12), form->Chart1->yAxis->range());
    const QPoint hidden = PixelOf(*form->Series1, 0);
    ASSERT_LT(hidden.x(), form->Chart1->axisRect()->left());
    MoveTo(hidden);
    EXPECT_EQ(form->PanelText(0), QString());
    MoveTo(PixelOf(*form->Series1, 1));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 10"));
}

// After a hit on Chart1, moves over Chart2 leave the readout text and colour untouched.
TEST_F(TForm3Test, MovingOverTheDeviationChartChangesNothing) {
    Fill({{0, 0}, {1, 1}}, {});
    MoveTo(PixelOf(*form->Series1, 1));
    form->PageControl1->setCurrentIndex(1);
    QTest::mouseMove(form->Chart2, QPoint(5, 5));
    QTest::mouseMove(form->Chart2, form->Chart2->rect().center());
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 1"));
    EXPECT_EQ(StatusColour(), QColor(0, 0, 255));
}

TEST_F(TForm3Test, MouseMovesOverTheFunctionChartRunTheReadout) {
    Fill({{0, 0}, {1, 1}}, {});
    // A real mouse event, not a direct call, reaches the readout through the chart.
    QTest::mouseMove(form->Chart1, PixelOf(*form->Series1, 0));
    EXPECT_EQ(form->PanelText(0), QStringLiteral("Wsp X = 0"));
}

TEST_F(TForm3Test, BottomAxisShowsPointLabelsWithoutOverlap) {
    // Twenty points a hair apart share the pixels of a few labels.
    std::vector<std::pair<double, double>> points;
    // The points x 1000000..1000019 sit a pixel or less apart, so most of their labels must be
    // dropped.
    for (int i = 0; i < 20; ++i) points.push_back({1000000 + i, i});
    Fill(points, {});
    const auto ticker = form->Chart1->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    ASSERT_TRUE(ticker);
    const QMap<double, QString>& ticks = ticker->ticks();
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_LT(ticks.size(), 20);
    EXPECT_EQ(ticks.first(), QStringLiteral("1000000"));
    const QFontMetricsF metrics(form->Chart1->xAxis->tickLabelFont());
    // The start far to the left lets the first label always pass. Each later label must start at
    // or beyond the previous label's right edge.
    double lastRight = -1e9;
    for (auto it = ticks.begin(); it != ticks.end(); ++it) {
        const double centre = form->Chart1->xAxis->coordToPixel(it.key());
        const double half = metrics.horizontalAdvance(it.value()) / 2;
        EXPECT_GE(centre - half, lastRight) << it.value().toStdString();
        lastRight = centre + half;
    }

    // Zoomed in far enough, every label of the visible points is shown.
    ZoomChart1(QCPRange(1000000, 1000002), form->Chart1->yAxis->range());
    // Over a range of 2, all three visible points get their labels.
    EXPECT_EQ(ticker->ticks().keys(), (QList<double>{1000000, 1000001, 1000002}));
}

TEST_F(TForm3Test, AxesFitTheDataAfterAComputation) {
    Fill({{1, 2}, {3, -4}}, {{0.5, 6}, {3.5, -5}});
    // A shown window redraws by itself once the computation has returned.
    form->Series2->AddXY(4, 7, "", kGreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Chart1->xAxis->range(), QCPRange(0.5, 4));
    form->Series2->Clear();
    form->Series2->AddXY(0.5, 6, "", kGreen);
    form->Series2->AddXY(3.5, -5, "", kGreen);
    QCoreApplication::processEvents();
    // Clearing and refilling narrows x back to 0.5..3.5. y spans -5..6 from the curve, which also
    // covers the points' 2 and -4.
    EXPECT_EQ(form->Chart1->xAxis->range(), QCPRange(0.5, 3.5));
    EXPECT_EQ(form->Chart1->yAxis->range(), QCPRange(-5, 6));
    // The bar chart takes in 0 and half a bar each side, plus room for marks.
    const QCPRange bars = form->Chart2->yAxis->range();
    EXPECT_EQ(form->Chart2->xAxis->range(), QCPRange(0, 4));
    // Series3 holds 1 and -2, and the range goes beyond both to make room for the marks.
    EXPECT_GT(bars.upper, 1);
    EXPECT_LT(bars.lower, -2);
}

TEST_F(TForm3Test, ZoomDragsAndPan) {
    Fill({{0, 0}, {10, 10}}, {});
    QCustomPlot* chart = form->Chart1;
    const QPoint from = chart->axisRect()->rect().center();
    const QPoint to = from + QPoint(40, 30);
    const double x0 = chart->xAxis->pixelToCoord(from.x()), x1 = chart->xAxis->pixelToCoord(to.x());
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    // A left drag down and to the right zooms to exactly the dragged x range, x0..x1.
    EXPECT_TRUE(form->Zoom1()->Zoomed());
    QTRY_VERIFY(!form->Zoom1()->Animating());
    EXPECT_DOUBLE_EQ(chart->xAxis->range().lower, x0);
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, x1);

    // A new computation keeps the zoom.
    Fill({{0, 0}, {20, 20}}, {});
    // The new data reaches x 20, yet the upper bound stays at x1.
    EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, x1);

    // The right button pans: dragging right shows what lies to the left.
    const QCPRange before = chart->xAxis->range();
    QTest::mousePress(chart, Qt::RightButton, {}, from);
    QTest::mouseMove(chart, from + QPoint(20, 0));
    QTest::mouseRelease(chart, Qt::RightButton, {}, from + QPoint(20, 0));
    Redraw();
    EXPECT_LT(chart->xAxis->range().lower, before.lower);
    EXPECT_NEAR(chart->xAxis->range().size(), before.size(), 1e-9);
    // A right drag pans and does not count as a click, so no menu appears.
    EXPECT_FALSE(form->PopupMenu1->isVisible());

    // Dragging up and to the left returns to the full view of the data.
    QTest::mousePress(chart, Qt::LeftButton, {}, to);
    QTest::mouseMove(chart, from);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, from);
    Redraw();
    EXPECT_FALSE(form->Zoom1()->Zoomed());
    // The full view is 0..20 from the second Fill.
    EXPECT_EQ(chart->xAxis->range(), QCPRange(0, 20));
}

TEST_F(TForm3Test, RightClickOpensTheMenu) {
    QTest::mousePress(form->Chart1, Qt::RightButton, {}, QPoint(50, 50));
    // A one-pixel move between press and release still counts as a click and opens the menu.
    QTest::mouseRelease(form->Chart1, Qt::RightButton, {}, QPoint(51, 50));
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->hide();
    form->PageControl1->setCurrentIndex(1);
    QTest::mousePress(form->Chart2, Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseRelease(form->Chart2, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->hide();
}

// The temporary directory and the scripted dialogs are fixture members, so each save test starts
// empty.
class TForm3SaveTest : public TForm3Test {
protected:
    QString PathIn(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

// A file with text already sits at the path, so loading a valid bitmap proves it was overwritten.
// A red pixel at point 1 and a white corner show the chart was drawn as shown.
TEST_F(TForm3SaveTest, SavesTheFunctionChartAsShown) {
    Fill({{0, 0}, {10, 10}}, {});
    const QString path = PathIn(QStringLiteral("chart.bmp"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a picture");
    }
    dialogs.fileAnswers.push_back(path);
    form->Zapiszwykresdopliku1->trigger();

    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].save);
    EXPECT_EQ(dialogs.fileRequests[0].request.filter, QStringLiteral("Bitmaps (*.bmp)"));
    EXPECT_EQ(dialogs.fileRequests[0].request.defaultSuffix, QStringLiteral("bmp"));

    QImage saved;
    ASSERT_TRUE(saved.load(path, "bmp"));  // the old file was replaced
    EXPECT_EQ(saved.size(), form->Chart1->size());
    EXPECT_EQ(saved.pixelColor(PixelOf(*form->Series1, 1)), QColor(Qt::red));
    EXPECT_EQ(saved.pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(TForm3SaveTest, SavesTheDeviationChartWhenItsPageIsActive) {
    Fill({{0, 1}, {1, -1}}, {});
    form->PageControl1->setCurrentIndex(1);
    // The resize makes Chart2's size differ from Chart1's, so the saved size shows which chart was
    // written.
    form->resize(700, 500);
    QCoreApplication::processEvents();
    const QString path = PathIn(QStringLiteral("bars.bmp"));
    dialogs.fileAnswers.push_back(path);
    form->Zapiszwykresdopliku1Click();
    QImage saved;
    ASSERT_TRUE(saved.load(path, "bmp"));
    EXPECT_EQ(saved.size(), form->Chart2->size());
    EXPECT_NE(saved.size(), form->Chart1->size());
    // The left wall's colour shows at the left edge of the plot area.
    const QRect plot = form->Chart2->axisRect()->rect();
    EXPECT_EQ(saved.pixelColor(plot.left() + 2, plot.center().y()), QColor(83, 136, 179));
}

TEST_F(TForm3SaveTest, CancelSavesNothing) {
    // No answer is queued, so the dialog returns none and no file may appear.
    form->Zapiszwykresdopliku1Click();
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(TForm3SaveTest, UncreatableFileThrowsAndChangesNothing) {
    const QString blocker = PathIn(QStringLiteral("plain-file"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A path under a plain file cannot be created, which forces the create error.
    const QString path = blocker + QStringLiteral("/chart.bmp");
    dialogs.fileAnswers.push_back(path);
    try {
        form->Zapiszwykresdopliku1Click();
        FAIL() << "no error";
    } catch (const dopas::EFCreateError& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot create file \"" + path.toStdString() + "\""),
                  std::string::npos)
            << error.what();
    }
    // Only the blocking file remains, and the page choice stays unchanged after the throw.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plain-file")});
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
}

}  // namespace
