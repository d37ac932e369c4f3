// The check of the report against the accurate fit, through the window:
// the warning beside the result box, the statistics window, and a report
// that stays byte for byte the computation's own.
#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>
#include <random>

#include "MainWindowFixture.h"
#include "dialogs/StatisticsDialog.h"
#include "fit/TrustText.h"
#include "mainwindow/ResultBox.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "support/NistSet.h"

namespace {

using Points = std::vector<std::pair<std::string, std::string>>;

// The lines the computation writes for these points, by itself.
class Lines : public dopas::fit::FitSink {
public:
    void AppendLine(const std::string& line) override { text += QString::fromStdString(line) + "\n"; }
    void AddPoint(dopas::fit::Series, double, double, const std::string&, std::uint32_t) override {}
    QString text;
};

class TrustTest : public MainWindowFixture {
protected:
    dopas::ResultBox* Box() const { return Child<dopas::ResultBox>(form.get(), "resultBox"); }
    dopas::StatisticsDialog* Statistics() const { return form->findChild<dopas::StatisticsDialog*>(); }

    std::string Number(double value) const { return dopas::FloatToStr(value, dopas::SystemDecimalSeparator()); }

    // Computes at `degree` and checks that the result box holds exactly the
    // computation's own lines.
    void ComputeAndCompare(const Points& points, int degree) {
        SetPoints(points);
        Bar("degreeBar")->SetPosition(degree);
        Compute();
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        std::vector<std::string> xs, ys;
        for (const auto& [x, y] : points) xs.push_back(x), ys.push_back(y);
        Lines own;
        dopas::fit::FitRange range;
        dopas::fit::RunFit(xs, ys, degree, dopas::SystemDecimalSeparator(), own, range);
        EXPECT_EQ(ResultBox()->toPlainText() + "\n", own.text);
    }

    // 21 calendar years with a cubic and a little noise.
    Points CalendarYears() const {
        Points points;
        for (int year = 2000; year <= 2020; ++year) {
            const double t = year - 2010;
            const double y = 0.5 * t * t * t - 2 * t * t + 3 * t + 100 + ((year * 7) % 5 - 2) * 0.25;
            points.emplace_back(std::to_string(year), Number(y));
        }
        return points;
    }
};

TEST_F(TrustTest, BadlyConditionedDataWarnAndTheReportStaysTheComputationsOwn) {
    ComputeAndCompare(CalendarYears(), 3);
    EXPECT_TRUE(Box()->WarningShown());
    EXPECT_EQ(Box()->Warning(), QString::fromUtf8(dopas::fit::kUnreliableWarning));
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
    Points points;
    for (int i = 0; i < 60; ++i) points.emplace_back(std::to_string(2000 + i), Number(std::sin(i * 0.3)));
    SetPoints(points);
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
    Points points;
    for (int i = 0; i < 60; ++i) points.emplace_back(std::to_string(2000 + i), Number(std::sin(i * 0.3)));
    SetPoints(points);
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
