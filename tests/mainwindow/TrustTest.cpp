// The check of the report against the accurate fit, through the window:
// the warning beside the result box, the statistics window, and a report
// that stays byte for byte the computation's own, a high degree's too,
// computed on a worker thread while the data controls wait.
#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>
#include <random>

#include "MainWindowFixture.h"
#include "dialogs/StatisticsDialog.h"
#include "mainwindow/ResultBox.h"
#include "platform/NumberText.h"
#include "platform/CodePage.h"
#include "support/NistSet.h"
#include "texts/TrustText.h"

namespace {

using Points = std::vector<std::pair<std::string, std::string>>;

// The report of a computation: every line, each ended by '\n'.
QString Text(const dopas::fit::FitRun& run) {
    std::string text;
    for (const std::string& line : run.lines) text += line + '\n';
    return QString::fromStdString(text);
}

class TrustTest : public MainWindowFixture {
protected:
    dopas::StatisticsDialog* Statistics() const { return form->findChild<dopas::StatisticsDialog*>(); }

    // Computes at `degree` and checks that the result box holds exactly the
    // computation's own lines.
    void ComputeAndCompare(const Points& points, int degree) {
        SetPoints(points);
        Bar("degreeBar")->SetPosition(degree);
        Compute();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        std::vector<std::string> xs, ys;
        for (const auto& [x, y] : points) xs.push_back(x), ys.push_back(y);
        const dopas::fit::FitRun own = dopas::fit::RunFit(xs, ys, degree, dopas::SystemDecimalSeparator());
        EXPECT_EQ(ResultBox()->toPlainText() + "\n", Text(own));
    }

    // 60 years with a sine: degree 35 is checked on a worker thread.
    Points SineOverSixtyYears() const {
        Points points;
        for (int i = 0; i < 60; ++i) points.emplace_back(std::to_string(2000 + i), Number(std::sin(i * 0.3)));
        return points;
    }
};

TEST_F(TrustTest, BadlyConditionedDataWarnAndTheReportStaysTheComputationsOwn) {
    ComputeAndCompare(CalendarYears(), 3);
    EXPECT_TRUE(Box()->WarningShown());
    EXPECT_EQ(Box()->Warning(), QString::fromUtf8(dopas::texts::kUnreliableWarning));
    // The box keeps its place and size.
    EXPECT_EQ(Box()->geometry(), QRect(192, 65, 385, 200));

    // The export is the report's text alone.
    const std::string path = dir.File("wynik.txt");
    Answer(path);
    Action("saveResultAction")->trigger();
    EXPECT_EQ(QString::fromStdString(dopas::Cp1250ToUtf8(TempDir::Read(path))).replace("\r\n", "\n"),
              ResultBox()->toPlainText() + "\n");

    // NIST StRD "Filip", degree 10.
    const NistTexts filip = LoadNistTexts(DOPAS_NIST_DIR, "Filip");
    Points points;
    for (std::size_t i = 0; i < filip.x.size(); ++i) points.emplace_back(Decimal(filip.x[i]), Decimal(filip.y[i]));
    ComputeAndCompare(points, 10);
    EXPECT_TRUE(Box()->WarningShown());

    // The next reliable computation takes the warning away.
    ComputeAndCompare({{"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "4"}}, 1);
    EXPECT_FALSE(Box()->WarningShown());
}

TEST_F(TrustTest, WellConditionedFitsNeverWarn) {
    ComputeAndCompare({{"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "4"}}, 1);  // the bundled example
    EXPECT_FALSE(Box()->WarningShown());
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int degree = 1; degree <= 6; ++degree) {
        SCOPED_TRACE(degree);
        Points points;
        for (int i = 0; i < 30; ++i) points.emplace_back(Number(value(random)), Number(value(random) * 10));
        ComputeAndCompare(points, degree);
        EXPECT_FALSE(Box()->WarningShown());
    }
}

TEST_F(TrustTest, TheStatisticsWindowShowsTheAccurateFitOfTheLastComputation) {
    ComputeAndCompare(CalendarYears(), 3);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(Statistics(), nullptr);
    EXPECT_TRUE(Statistics()->isVisible());
    EXPECT_FALSE(Statistics()->isModal());
    EXPECT_EQ(Child<QTableWidget>(Statistics(), "coefficientTable")->rowCount(), 4);
    EXPECT_TRUE(Child<QLabel>(Statistics(), "warningLabel")->isVisibleTo(Statistics()));
    const QMenu* menu = Child<QMenu>(form.get(), "resultMenu");
    EXPECT_EQ(menu->actions().back(), Action("statisticsAction"));
}

// High degrees are checked off the user-interface thread: the window
// answers at once and the warning follows.
TEST_F(TrustTest, AHighDegreeIsCheckedInTheBackground) {
    SetPoints(SineOverSixtyYears());
    Bar("degreeBar")->SetPosition(35);
    Compute();
    EXPECT_TRUE(ResultBox()->toPlainText().startsWith(QStringLiteral("Q[35](x) = ")));
    QTRY_VERIFY_WITH_TIMEOUT(Box()->WarningShown(), 20000);

    // A newer computation wins over a check still running.
    Bar("degreeBar")->SetPosition(40);
    Compute();
    ComputeAndCompare({{"0", "1"}, {"1", "3"}}, 1);
    QTest::qWait(200);
    EXPECT_FALSE(Box()->WarningShown());
}

// A high degree is computed on a worker thread: the data controls wait, the
// report is the computation's own, byte for byte, and belongs to the points
// at the press; an error still shows the output made before it, then its
// report.
TEST_F(TrustTest, AHighDegreeIsComputedInTheBackgroundWithTheDataLocked) {
    Points points;
    std::vector<std::string> xs, ys;
    for (int i = 0; i < 400; ++i) {
        xs.push_back(Number(i / 399.0));
        ys.push_back(Number((i * 37 % 11) / 7.0));
        points.emplace_back(xs.back(), ys.back());
    }
    SetPoints(points);
    Bar("degreeBar")->SetPosition(150);
    Compute();
    ASSERT_TRUE(form->Computing());
    for (const char* control : {"computeButton", "pointCountBar", "degreeBar"})
        EXPECT_FALSE(Child<QWidget>(form.get(), control)->isEnabled()) << control;
    EXPECT_FALSE(Child<QAction>(form.get(), "pastePointsAction")->isEnabled());
    EXPECT_FALSE(Child<QAction>(form.get(), "loadPointsAction")->isEnabled());
    EXPECT_TRUE(Child<QAction>(form.get(), "savePointsAction")->isEnabled());
    EXPECT_EQ(Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTRY_VERIFY_WITH_TIMEOUT(!form->Computing(), 30000);

    for (const char* control : {"computeButton", "pointCountBar", "degreeBar"})
        EXPECT_TRUE(Child<QWidget>(form.get(), control)->isEnabled()) << control;
    EXPECT_TRUE(Child<QAction>(form.get(), "loadPointsAction")->isEnabled());
    EXPECT_NE(Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    const dopas::fit::FitRun own = dopas::fit::RunFit(xs, ys, 150, dopas::SystemDecimalSeparator());
    ASSERT_EQ(own.outcome, dopas::fit::FitOutcome::Success);
    EXPECT_EQ(ResultBox()->toPlainText() + "\n", Text(own));
    EXPECT_EQ(plot.points.Count(), 400);
    EXPECT_EQ(plot.deviations.Count(), 400);
    EXPECT_EQ(form->LastRange().minX, own.range.minX);
    EXPECT_EQ(form->LastRange().step, own.range.step);

    // x up to 151 at degree 150: x^300 overflows in the power sums; the
    // points read before stay in the plot data and the report follows.
    dialogs.messages.clear();
    Points counting;
    for (int i = 0; i < 151; ++i) counting.emplace_back(std::to_string(i + 1), "1");
    SetPoints(counting);
    Bar("degreeBar")->SetPosition(150);
    Compute();
    QTRY_VERIFY_WITH_TIMEOUT(!form->Computing(), 30000);
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Floating point overflow."));
    EXPECT_TRUE(ResultBox()->toPlainText().isEmpty());
    EXPECT_EQ(plot.points.Count(), 151);
    EXPECT_TRUE(Button("computeButton")->isEnabled());
}

// "Kopiuj jako formułę" in the result box's menu: the formula of the last
// Oblicz's accurate fit, centred for calendar years, in the user's
// separator; disabled until there is a fit.
TEST_F(TrustTest, TheResultMenuCopiesTheFormula) {
    const QMenu* formulas = Child<QMenu>(form.get(), "resultFormulaMenu");
    EXPECT_EQ(formulas->title(), QStringLiteral("Kopiuj jako formułę"));
    QAction* sheet = Child<QAction>(formulas, "formulaSheetAction");
    EXPECT_FALSE(sheet->isEnabled());
    ComputeAndCompare(CalendarYears(), 3);
    ASSERT_TRUE(sheet->isEnabled());
    QGuiApplication::clipboard()->clear();
    sheet->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith("=((")) << text.toStdString();
    EXPECT_TRUE(text.contains("*(A1-2010)")) << text.toStdString();
    EXPECT_FALSE(text.contains(dopas::SystemDecimalSeparator() == ',' ? '.' : ',')) << text.toStdString();
    Child<QAction>(formulas, "formulaPythonAction")->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(" * (x - 2010) + ")) << QGuiApplication::clipboard()->text().toStdString();
}

}  // namespace

namespace {

// The report on screen, its warning and the statistics belong to the points
// of the last Oblicz: a check that ends after the table changed is still
// shown (it is the report's), and the statistics window says the table now
// holds other points.
TEST_F(TrustTest, StatisticsSayWhenTheTableHoldsOtherPoints) {
    SetPoints(SineOverSixtyYears());
    Bar("degreeBar")->SetPosition(35);
    Compute();
    Action("clearPointsAction")->trigger();  // while the check runs
    QTRY_VERIFY_WITH_TIMEOUT(Box()->WarningShown(), 20000);
    const QLabel* label = Child<QLabel>(Statistics(), "pointsLabel");
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Obliczono z 60 punktów o x od 2000 do 2059.")))
        << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(QStringLiteral("zmieniły się"))) << label->text().toStdString();

    // A new Oblicz of unchanged points names them plainly.
    SetPoints({{"0", "1"}, {"1", "3"}, {"2", "2"}});
    Compute();
    EXPECT_EQ(label->text(), QStringLiteral("Obliczono z 3 punktów o x od 0 do 2."));
    Bar("pointCountBar")->SetPosition(4);
    EXPECT_TRUE(label->text().contains(QStringLiteral("zmieniły się")));
}

}  // namespace
