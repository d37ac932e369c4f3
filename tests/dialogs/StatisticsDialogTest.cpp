// The statistics window: its figures against a straight line worked out by
// hand with the textbook formulas, the calculator, the warning, the states
// without coefficients and "Kopiuj", all in the user's decimal separator.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/StatisticsDialog.h"
#include "fit/IntervalsFixture.h"
#include "fit/AccurateFit.h"
#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"
#include "support/FindChild.h"
#include "support/TestApplication.h"
#include "texts/TrustText.h"
#include "widgets/Fonts.h"

namespace {

using dopas::fit::AccurateFit;
using dopas::fit::AccurateFitStatus;
using dopas::fit::FitAccurately;

// A number as the window writes it: parsed with the user's separator only,
// so a figure written with the other separator fails here.
double Shown(const QString& text) { return dopas::StrToFloat(text.toStdString(), dopas::SystemDecimalSeparator()); }

void ExpectClose(const QString& shown, long double expected, const char* what) {
    EXPECT_NEAR(Shown(shown), static_cast<double>(expected), 1e-12 * std::fabs(static_cast<double>(expected)))
        << what << ": " << shown.toStdString();
}

// The straight line y = a + b x through five points by the textbook
// formulas, in long double.
struct Line {
    std::vector<double> x{1, 2, 3, 4, 6};
    std::vector<double> y{2.1, 3.9, 6.2, 7.8, 12.3};
    long double a = 0, b = 0, sse = 0, rSquared = 0, s = 0, seA = 0, seB = 0, condition = 0;

    Line() {
        const long double n = x.size();
        long double xMean = 0, yMean = 0;
        for (std::size_t i = 0; i < x.size(); ++i) xMean += x[i] / n, yMean += y[i] / n;
        long double sxx = 0, sxy = 0, sst = 0, sumX = 0, sumXX = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sxx += (x[i] - xMean) * (x[i] - xMean);
            sxy += (x[i] - xMean) * (y[i] - yMean);
            sst += (y[i] - yMean) * (y[i] - yMean);
            sumX += x[i];
            sumXX += static_cast<long double>(x[i]) * x[i];
        }
        b = sxy / sxx;
        a = yMean - b * xMean;
        for (std::size_t i = 0; i < x.size(); ++i) sse += (y[i] - a - b * x[i]) * (y[i] - a - b * x[i]);
        rSquared = 1 - sse / sst;
        s = std::sqrt(sse / (n - 2));
        seB = s / std::sqrt(sxx);
        seA = s * std::sqrt(1 / n + xMean * xMean / sxx);
        // cond2 of [1 x] from the eigenvalues of the 2 x 2 matrix V'V.
        const long double trace = n + sumXX, det = n * sumXX - sumX * sumX;
        const long double root = std::sqrt(trace * trace - 4 * det);
        condition = std::sqrt((trace + root) / (trace - root));
    }
};

class StatisticsWindowTest : public ::testing::Test {
protected:
    void Show(const std::vector<double>& x, const std::vector<double>& y, int degree, bool unreliable) {
        form.ShowFit(FitAccurately({{x, y}, degree}), unreliable);
    }
    QString Text(const char* label) const { return Child<QLabel>(&form, label)->text(); }
    QString Cell(int row, int column) const {
        const QTableWidgetItem* item = Child<QTableWidget>(&form, "coefficientTable")->item(row, column);
        return item ? item->text() : QString();
    }
    void TypeX(const QString& text) {
        QLineEdit* edit = Child<QLineEdit>(&form, "xEdit");
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The clipboard after "Kopiuj", as rows of cells.
    std::vector<QStringList> Copied() {
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(Child<QPushButton>(&form, "copyButton"), Qt::LeftButton);
        std::vector<QStringList> rows;
        const QString text = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(text.endsWith('\n'));
        for (const QString& row : text.split('\n', Qt::SkipEmptyParts)) rows.push_back(row.split('\t'));
        return rows;
    }

    QApplication& application = TestApplication();  // before the window
    const Line line;
    const QString sep = QString(QChar::fromLatin1(dopas::SystemDecimalSeparator()));
    dopas::StatisticsDialog form;
};

TEST_F(StatisticsWindowTest, FiguresAgreeWithTheTextbookFormulas) {
    form.show();
    Show(line.x, line.y, 1, false);

    const QTableWidget* table = Child<QTableWidget>(&form, "coefficientTable");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(Cell(0, 0), "x^1");
    EXPECT_EQ(Cell(1, 0), "x^0");
    ExpectClose(Cell(0, 1), line.b, "b");
    ExpectClose(Cell(1, 1), line.a, "a");
    ExpectClose(Cell(0, 2), line.seB, "SE(b)");
    ExpectClose(Cell(1, 2), line.seA, "SE(a)");
    ExpectClose(Text("rSquaredLabel"), line.rSquared, "R²");
    ExpectClose(Text("sLabel"), line.s, "s");
    ExpectClose(Text("sseLabel"), line.sse, "SSE");
    EXPECT_EQ(Text("degreesOfFreedomLabel"), "3");
    // An estimate, shown to three digits.
    EXPECT_NEAR(Shown(Text("conditionLabel")), static_cast<double>(line.condition), 0.01 * line.condition);
    EXPECT_FALSE(Child<QLabel>(&form, "warningLabel")->isVisible());
    EXPECT_FALSE(Child<QLabel>(&form, "noteLabel")->isVisible());

    // The same fit judged unreliable shows the warning; the next reliable one hides it.
    Show(line.x, line.y, 1, true);
    EXPECT_TRUE(Child<QLabel>(&form, "warningLabel")->isVisible());
    EXPECT_EQ(Text("warningLabel"), QString::fromUtf8(dopas::texts::kUnreliableWarningInStatistics));
    Show(line.x, line.y, 1, false);
    EXPECT_FALSE(Child<QLabel>(&form, "warningLabel")->isVisible());
}

TEST_F(StatisticsWindowTest, CalculatorEvaluatesTheTypedXWithTheUsersSeparator) {
    Show(line.x, line.y, 1, false);
    const QString other = sep == "," ? "." : ",";
    const struct {
        QString typed;
        QString shown;  // empty: the value of the line at 2.5
    } cases[] = {
        {"2" + sep + "5", ""},
        {"2" + other + "5", "Nieprawidłowa liczba"},
        {"abc", "Nieprawidłowa liczba"},
        {"1E400", "Liczba poza zakresem"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TypeX(c.typed);
        if (!c.shown.isEmpty())
            EXPECT_EQ(Text("valueLabel"), c.shown);
        else if (!c.typed.isEmpty())
            ExpectClose(Text("valueLabel"), line.a + line.b * 2.5L, "P(2.5)");
        else
            EXPECT_EQ(Text("valueLabel"), "");
    }

    // The x typed stays, and its value follows the next fit (y doubled: P doubles).
    TypeX("2" + sep + "5");
    std::vector<double> doubled = line.y;
    for (double& v : doubled) v *= 2;
    Show(line.x, doubled, 1, false);
    ExpectClose(Text("valueLabel"), 2 * (line.a + line.b * 2.5L), "2 P(2.5)");

    form.ShowNoFit();
    EXPECT_EQ(Text("valueLabel"), "");
    EXPECT_FALSE(Child<QLineEdit>(&form, "xEdit")->isEnabled());
}

TEST_F(StatisticsWindowTest, CopyGivesTabSeparatedRowsForASpreadsheet) {
    Show(line.x, line.y, 1, false);
    const std::vector<QStringList> rows = Copied();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], QStringList({"Potęga x", "Współczynnik", "Błąd standardowy"}));
    ASSERT_EQ(rows[1].size(), 3);
    ASSERT_EQ(rows[2].size(), 3);
    EXPECT_EQ(rows[1][0], "1");
    ExpectClose(rows[1][1], line.b, "b");
    ExpectClose(rows[1][2], line.seB, "SE(b)");
    EXPECT_EQ(rows[2][0], "0");
    ExpectClose(rows[2][1], line.a, "a");
    ExpectClose(rows[2][2], line.seA, "SE(a)");
    const QStringList names = {"R²", "s", "SSE", "Stopnie swobody (N - m - 1)", "Uwarunkowanie"};
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_EQ(rows[3 + i].size(), 2);
        EXPECT_EQ(rows[3 + i][0], names[i]);
    }
    ExpectClose(rows[3][1], line.rSquared, "R²");
    ExpectClose(rows[4][1], line.s, "s");
    ExpectClose(rows[5][1], line.sse, "SSE");
    EXPECT_EQ(rows[6][1], "3");
    EXPECT_NEAR(Shown(rows[7][1]), static_cast<double>(line.condition), 0.01 * line.condition);

    // A line through two points leaves no degrees of freedom: no s and no
    // standard errors, in the window and in the copy.
    Show({1, 3}, {2, 7}, 1, false);
    EXPECT_EQ(Text("sLabel"), "brak (N − m − 1 = 0)");
    EXPECT_EQ(Cell(0, 2), "");
    EXPECT_EQ(Shown(Cell(0, 1)), 2.5);
    const std::vector<QStringList> exact = Copied();
    ASSERT_EQ(exact.size(), 8u);
    EXPECT_EQ(exact[1], QStringList({"1", "2" + sep + "5", ""}));
    EXPECT_EQ(exact[4], QStringList({"s", ""}));
    EXPECT_EQ(exact[6], QStringList({"Stopnie swobody (N - m - 1)", "0"}));
}

TEST_F(StatisticsWindowTest, WithoutCoefficientsTheWindowSaysWhy) {
    form.show();
    const QTableWidget* table = Child<QTableWidget>(&form, "coefficientTable");
    const QPushButton* copy = Child<QPushButton>(&form, "copyButton");
    EXPECT_EQ(Text("statusLabel"), "Brak dopasowania – naciśnij „Oblicz”.");
    EXPECT_FALSE(copy->isEnabled());

    // Four points on two x: no unique line. The report of such points is
    // unreliable, and the warning says so beside the reason.
    Show({1, 1, 2, 2}, {1, 2, 3, 4}, 2, true);
    EXPECT_TRUE(Text("statusLabel").startsWith("Brak jednoznacznego dopasowania stopnia 2")) << Text("statusLabel").toStdString();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(Text("sseLabel"), "");
    EXPECT_TRUE(Child<QLabel>(&form, "warningLabel")->isVisible());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(&form, "xEdit")->isEnabled());

    form.ShowPending(300);
    EXPECT_EQ(Text("statusLabel"), "Obliczanie dokładnego dopasowania stopnia 300…");
    EXPECT_FALSE(Child<QLabel>(&form, "warningLabel")->isVisible()) << "not judged yet";

    // x^2 overflows at x = 1E200: the statistics without coefficients.
    const std::vector<double> huge = {1e200, 2e200, 3e200, 4e200};
    const AccurateFit outOfRange = FitAccurately({{huge, {1, 4, 2, 3}}, 2});
    ASSERT_EQ(outOfRange.status, AccurateFitStatus::OutOfRange);
    form.ShowFit(outOfRange, false);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(Child<QLabel>(&form, "noteLabel")->isVisible());
    EXPECT_EQ(Shown(Text("sseLabel")), outOfRange.sse);
    EXPECT_FALSE(Child<QLineEdit>(&form, "xEdit")->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    const std::vector<QStringList> rows = Copied();
    ASSERT_EQ(rows.size(), 6u) << "heading and statistics, no coefficient rows";
    EXPECT_EQ(rows[3], QStringList({"SSE", QString::fromStdString(dopas::FloatToStr(outOfRange.sse, sep[0].toLatin1()))}));
}

// The figures that depend on the level against R's (set A of
// IntervalsFixture.h), at each level the window offers.
TEST_F(StatisticsWindowTest, IntervalsTestsAndCriteriaAgreeWithR) {
    using namespace fixture;
    Show(kAX, kAY, kADegree, false);
    QComboBox* level = Child<QComboBox>(&form, "levelBox");
    ASSERT_EQ(level->count(), 3);
    EXPECT_EQ(level->currentText(), "95 %");
    const QTableWidget* table = Child<QTableWidget>(&form, "coefficientTable");
    ASSERT_EQ(table->columnCount(), 7);
    const struct {
        int index;
        const std::vector<double>& lower;
        const std::vector<double>& upper;
    } levels[] = {{1, kALower95, kAUpper95}, {0, kALower90, kAUpper90}, {2, kALower99, kAUpper99}};
    for (const auto& l : levels) {
        level->setCurrentIndex(l.index);
        SCOPED_TRACE(level->currentText().toStdString());
        for (int k = 0; k < 3; ++k) {
            const double scale = std::max(std::fabs(l.lower[k]), std::fabs(l.upper[k]));
            EXPECT_NEAR(Shown(Cell(k, 3)), l.lower[k], 1e-13 * scale);
            EXPECT_NEAR(Shown(Cell(k, 4)), l.upper[k], 1e-13 * scale);
            ExpectClose(Cell(k, 5), kAT[k], "t");
            EXPECT_NEAR(Shown(Cell(k, 6)), kAP[k], 1e-10 * kAP[k]);
        }
    }
    ExpectClose(Text("adjustedRSquaredLabel"), kAAdjustedRSquared, "adjusted R²");
    const QString f = Text("fLabel");
    ASSERT_TRUE(f.contains(" (p = ")) << f.toStdString();
    ExpectClose(f.section(" (p = ", 0, 0), kAF, "F");
    EXPECT_NEAR(Shown(f.section(" (p = ", 1).chopped(1)), kAPF, 1e-10 * kAPF);
    ExpectClose(Text("aicLabel"), kAAic, "AIC");
    ExpectClose(Text("bicLabel"), kABic, "BIC");
    EXPECT_FALSE(Child<QLabel>(&form, "intervalNoteLabel")->isVisibleTo(&form));
}

// P(x) with the confidence interval of the mean and the prediction
// interval, following the level; a typed x or y that is not a number turns
// its field red and changes nothing else.
TEST_F(StatisticsWindowTest, IntervalsAtXAndTheInverse) {
    using namespace fixture;
    Show(kAX, kAY, kADegree, false);
    const auto bounds = [&](const char* label) {
        const QString text = Text(label);
        EXPECT_TRUE(text.startsWith('[') && text.endsWith(']')) << text.toStdString();
        const QStringList parts = text.mid(1, text.size() - 2).split("; ");
        EXPECT_EQ(parts.size(), 2) << text.toStdString();
        return std::pair{Shown(parts.value(0)), Shown(parts.value(1))};
    };
    TypeX("6" + sep + "5");
    ExpectClose(Text("valueLabel"), kAMean[1], "P(6.5)");
    auto [lower, upper] = bounds("confidenceLabel");
    EXPECT_NEAR(lower, kAConfidenceLower95[1], 1e-13 * kAMean[1]);
    EXPECT_NEAR(upper, kAConfidenceUpper95[1], 1e-13 * kAMean[1]);
    std::tie(lower, upper) = bounds("predictionLabel");
    EXPECT_NEAR(lower, kAPredictionLower95[1], 1e-13 * kAMean[1]);
    EXPECT_NEAR(upper, kAPredictionUpper95[1], 1e-13 * kAMean[1]);
    Child<QComboBox>(&form, "levelBox")->setCurrentIndex(2);
    std::tie(lower, upper) = bounds("predictionLabel");
    EXPECT_NEAR(lower, kAPredictionLower99[1], 1e-13 * kAMean[1]);

    QLineEdit* xEdit = Child<QLineEdit>(&form, "xEdit");
    EXPECT_FALSE(xEdit->property("invalid").toBool());
    TypeX("6x");
    EXPECT_TRUE(xEdit->property("invalid").toBool());
    EXPECT_EQ(xEdit->palette().color(QPalette::Base), QColor(255, 200, 200));
    EXPECT_EQ(Text("valueLabel"), "Nieprawidłowa liczba");
    TypeX("6");
    EXPECT_FALSE(xEdit->property("invalid").toBool());
    EXPECT_NE(xEdit->palette().color(QPalette::Base), QColor(255, 200, 200));

    // The inverse at 95 %.
    Child<QComboBox>(&form, "levelBox")->setCurrentIndex(1);
    QLineEdit* yEdit = Child<QLineEdit>(&form, "yEdit");
    yEdit->setText("40");
    const QString answer = Text("inverseLabel");
    ASSERT_TRUE(answer.startsWith("x = ")) << answer.toStdString();
    const QString root = answer.section(", ", 0, 0).mid(4);
    EXPECT_NEAR(Shown(root), kAInverse[0].x[0], 1e-12);
    const QString stretch = answer.section("[", 1).chopped(1);
    EXPECT_NEAR(Shown(stretch.section("; ", 0, 0)), kAInverse[0].lower[0], 1e-9);
    EXPECT_NEAR(Shown(stretch.section("; ", 1, 1)), kAInverse[0].upper[0], 1e-9);
    yEdit->setText("1" + sep + "5" + sep);
    EXPECT_TRUE(yEdit->property("invalid").toBool());
    EXPECT_EQ(Text("inverseLabel"), answer) << "a bad y changes nothing else";
    yEdit->setText("500");
    EXPECT_EQ(Text("inverseLabel"), "brak rozwiązania w zakresie danych");

    // Two solutions, ascending, one per line.
    Show(kCX, kCY, 2, false);
    yEdit->setText("4");
    const QStringList lines = Text("inverseLabel").split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_NEAR(Shown(lines[0].section(", ", 0, 0).mid(4)), kCInverse[0].x[0], 1e-12);
    EXPECT_NEAR(Shown(lines[1].section(", ", 0, 0).mid(4)), kCInverse[0].x[1], 1e-12);
}

// "Kopiuj kowariancję" (R's vcov) and "Kopiuj jako formułę".
TEST_F(StatisticsWindowTest, CopiesTheCovarianceAndTheFormula) {
    using namespace fixture;
    Show(kAX, kAY, kADegree, false);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(Child<QPushButton>(&form, "covarianceButton"), Qt::LeftButton);
    const QStringList rows = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "\tx^2\tx^1\tx^0");
    for (int i = 0; i < 3; ++i) {
        const QStringList cells = rows[i + 1].split('\t');
        ASSERT_EQ(cells.size(), 4);
        EXPECT_EQ(cells[0], QStringLiteral("x^%1").arg(2 - i));
        for (int j = 0; j < 3; ++j) ExpectClose(cells[j + 1], kACovariance[i * 3 + j], "covariance");
    }

    QPushButton* formula = Child<QPushButton>(&form, "formulaButton");
    EXPECT_TRUE(formula->isEnabled());
    ASSERT_NE(formula->menu(), nullptr);
    Child<QAction>(formula->menu(), "formulaSheetAction")->trigger();
    const QString sheet = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(sheet.startsWith("=(")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("*(A1-6" + sep + "5)")) << sheet.toStdString();
    Child<QAction>(formula->menu(), "formulaCAction")->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(" * (x - 6.5) ")) << QGuiApplication::clipboard()->text().toStdString();

    // No degrees of freedom: a reason instead of intervals, no covariance;
    // the formula still exists. No fit: nothing to copy.
    Show({1, 3}, {2, 7}, 1, false);
    EXPECT_TRUE(Child<QLabel>(&form, "intervalNoteLabel")->isVisibleTo(&form));
    EXPECT_TRUE(Text("intervalNoteLabel").contains("N = m + 1")) << Text("intervalNoteLabel").toStdString();
    EXPECT_EQ(Cell(0, 3), "–");
    EXPECT_EQ(Cell(0, 5), "–");
    EXPECT_FALSE(Child<QPushButton>(&form, "covarianceButton")->isEnabled());
    EXPECT_TRUE(formula->isEnabled());
    TypeX("2");
    EXPECT_EQ(Text("valueLabel"), "4" + sep + "5");
    EXPECT_EQ(Text("confidenceLabel"), "– (brak stopni swobody)");
    // Constant y: no R², adjusted R² or F.
    Show({0, 1, 2, 3}, {5, 5, 5, 5}, 1, false);
    EXPECT_EQ(Text("adjustedRSquaredLabel"), "brak (wszystkie y są równe)");
    EXPECT_EQ(Text("fLabel"), "brak (wszystkie y są równe)");
    form.ShowNoFit();
    EXPECT_FALSE(formula->isEnabled());
    EXPECT_FALSE(Child<QAction>(formula->menu(), "formulaSheetAction")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&form, "covarianceButton")->isEnabled());
}

TEST_F(StatisticsWindowTest, ModelessAndKeptWhenClosed) {
    auto* window = new dopas::StatisticsDialog;
    QPointer<dopas::StatisticsDialog> alive(window);
    window->show();
    EXPECT_FALSE(window->isModal());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull()) << "closing must only hide the window";
    EXPECT_FALSE(window->isVisible());
    delete window;
}

// The main window shows the warning in a box about 385 px wide, four lines
// of the 11-px dialog font; the text names the window and its shortcut.
TEST(UnreliableWarning, FitsItsBoxAndNamesTheWindowAndShortcut) {
    TestApplication();
    const QString warning = QString::fromUtf8(dopas::texts::kUnreliableWarning);
    const QFontMetrics metrics(dopas::WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    const QRect bounds = metrics.boundingRect(QRect(0, 0, 381, 1000), Qt::TextWordWrap, warning);
    EXPECT_LE(bounds.height(), 4 * metrics.lineSpacing()) << bounds.height() / metrics.lineSpacing() << " lines";
    EXPECT_TRUE(
        warning.contains(QString::fromUtf8("„") + dopas::texts::kStatisticsWindowTitle + QString::fromUtf8("”")));
    EXPECT_TRUE(warning.contains(QStringLiteral("(%1)").arg(dopas::texts::kStatisticsShortcut)));
    EXPECT_TRUE(QString::fromUtf8(dopas::texts::kUnreliableWarningCommandLine).startsWith("Uwaga:"));
}

}  // namespace

// The window names the points its figures belong to, and says so when the
// table has changed since; the next fit or "no fit" clears the note.
TEST_F(StatisticsWindowTest, NamesItsPointsAndWhenTheTableHasChanged) {
    Show({-1.5, 0, 2, 4}, {1, 3, 2, 5}, 1, false);
    EXPECT_EQ(Text("pointsLabel"), "Obliczono z 4 punktów o x od -1" + sep + "5 do 4.");
    form.MarkPointsChanged();
    EXPECT_TRUE(Text("pointsLabel").startsWith("Obliczono z 4 punktów o x od -1" + sep + "5 do 4. Punkty w tabeli"));
    EXPECT_TRUE(Text("pointsLabel").contains(QStringLiteral("poprzednich punktów")));
    Show({0, 1, 2}, {1, 3, 2}, 1, false);
    EXPECT_EQ(Text("pointsLabel"), QStringLiteral("Obliczono z 3 punktów o x od 0 do 2."));
    form.ShowNoFit();
    form.MarkPointsChanged();
    EXPECT_EQ(Text("pointsLabel"), QString());
}

// "Kopiuj" takes what the window shows beside the figures: the typed x with
// its P(x), and the warning as the last line; the warning in this window
// points to this window, not to itself by name.
TEST_F(StatisticsWindowTest, CopyEndsWithTheTypedXAndTheWarning) {
    Show(line.x, line.y, 1, true);
    const QString warning = Text("warningLabel");
    EXPECT_FALSE(warning.contains(QString::fromUtf8(dopas::texts::kStatisticsWindowTitle)));
    EXPECT_TRUE(warning.contains(QStringLiteral("to okno")));
    auto* edit = Child<QLineEdit>(&form, "xEdit");
    edit->setText(QStringLiteral("2"));
    const std::vector<QStringList> rows = Copied();
    ASSERT_EQ(rows.size(), 10u);
    ASSERT_EQ(rows[8].size(), 3);
    EXPECT_EQ(rows[8][0], "P(x)");
    EXPECT_EQ(rows[8][1], "2");
    EXPECT_EQ(rows[8][2], Text("valueLabel"));
    EXPECT_EQ(rows[9], QStringList{warning});
}
