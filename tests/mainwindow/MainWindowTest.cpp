/*
 * Tests of the main window's start-up, controls and computation, and of the built program run as
 * its own process. MainWindowTest builds the settings and the window over a temporary directory
 * that stands as the executable's folder, so each test decides whether a dopas.ini and a
 * kestro.dll lie there before calling Start. Controls are then found by their object names. The
 * scripted dialogs record every message box, so texts, captions, icons and buttons can be
 * compared. Points go in through the point model as the grid's editor would put them, and results
 * are read from the result box, the shared PlotData and LastRange. Two tests run the executable in
 * a child process with the offscreen platform and configuration directories of their own.
 */
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMenu>
#include <QAccessible>
#include <QProcess>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>

#include "chart/ChartWindow.h"
#include "config/Settings.h"
#include "config/Version.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/SettingsDialog.h"
#include "fit/Fit.h"
#include "fit/Messages.h"
#include "fit/PlotData.h"
#include "mainwindow/PointModel.h"
#include "platform/NumberText.h"
#include "platform/DecimalSeparator.h"
#include "support/FindChild.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "widgets/ScrollBar.h"
#include "widgets/StringGrid.h"

namespace {

// The warning expected when the version check is on and no usable library lies beside the program.
// Where a case expects it, it is the only message raised.
const QString kMissingLibrary = QStringLiteral("Nie znaleziono wymaganej biblioteki 'kestro.dll'");

// Runs the main window's start-up with the executable's folder one of the
// test's own, which may hold a dopas.ini and a kestro.dll.
class MainWindowTest : public ::testing::Test {
protected:
    // Only makes sure the application object exists. The window is built later by Start, so a test
    // can first write the ini and place the library it needs.
    void SetUp() override {
        TestApplication();
    }

    // Releases the window before the settings it was built with. The start-up test calls TearDown
    // and SetUp by hand between its cases to begin again with fresh objects.
    void TearDown() override {
        form.reset();
        settings.reset();
    }

    // Writes dopas.ini in the test's directory. An ASSERT inside a void helper returns only from
    // the helper, so the calling test goes on after a failed open.
    void WriteIni(const char* contents) {
        QFile file(PathIn(QStringLiteral("dopas.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // QFile::copy does not overwrite an existing file, which is why the start-up loop removes
    // kestro.dll before each case. Without that, every case after the first would fail here.
    void PlaceLibrary(const char* path) {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(path), PathIn(QStringLiteral("kestro.dll"))));
    }

    // The test's directory is the executable's folder for both the settings and the window. The
    // result is the window's own Start, which is false when start-up decides the program ends, as
    // in the case "answer 1".
    bool Start() {
        const std::string exeDir = dir.File("");
        settings = std::make_unique<dopas::config::Settings>(exeDir);
        form = std::make_unique<dopas::MainWindow>(*settings, plot, folders, exeDir);
        return form->Start();
    }

    // A started window with the version check off.
    void StartWithoutCheck() {
        // The check off means start-up raises no warning about the library. The messages are
        // cleared so that later counts see only what the test itself causes.
        WriteIni("[Ustawienia]\r\nWersja=0\r\n");
        ASSERT_TRUE(Start());
        dialogs.messages.clear();
    }

    // The text with the separator in force for '.' (and the other one for '~').
    QString Decimal(const char* text) const {
        // Maps '.' to the separator in force and '~' to the other one, so "2~5" is always written
        // wrongly. With ',' in force it becomes "2.5", and with '.' in force it becomes "2,5".
        const char separator = dopas::SystemDecimalSeparator();
        return QString::fromUtf8(text)
            .replace(QLatin1Char('.'), QLatin1Char(separator))
            .replace(QLatin1Char('~'), QLatin1Char(separator == '.' ? ',' : '.'));
    }

    // The count comes first, so the model holds enough columns. Point i then goes to column i + 1,
    // with x in row 1 and y in row 2, both passed through Decimal.
    void SetPoints(const std::vector<std::pair<const char*, const char*>>& points) {
        Model()->SetCount(static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            Type(static_cast<int>(i) + 1, 1, Decimal(points[i].first));
            Type(static_cast<int>(i) + 1, 2, Decimal(points[i].second));
        }
    }

    // Puts a text into the cell of the grid's column and row as its editor does.
    void Type(int col, int row, const QString& text) const {
        // Grid coordinates count from 1, with the headings at 0. Model indexes are (row, column)
        // from 0, so Type(4, 1, ...) sets index(0, 3).
        Model()->setData(Model()->index(row - 1, col - 1), text, Qt::EditRole);
    }

    // Each getter searches the window's children by object name on every call, so form must have
    // been built first.
    dopas::StringGrid* Grid() const { return Child<dopas::StringGrid>(form.get(), "pointGrid"); }
    dopas::PointModel* Model() const { return Child<dopas::PointModel>(form.get(), "pointModel"); }
    dopas::ScrollBar* Bar(const char* name) const { return Child<dopas::ScrollBar>(form.get(), name); }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(form.get(), name); }
    QLabel* Label(const char* name) const { return Child<QLabel>(form.get(), name); }
    QPlainTextEdit* ResultBox() const { return Child<QPlainTextEdit>(form.get(), "resultBox"); }
    void Compute() const { Button("computeButton")->click(); }
    // The style's scroll bar extent. The step test expects the grid to grow by exactly this from
    // 11 points on.
    int ScrollBarHeight() const { return form->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

    QString PathIn(const QString& name) const { return QString::fromStdString(dir.File(name.toStdString())); }

    TempDir dir;
    ScriptedDialogs dialogs;
    dopas::FolderMemory folders;
    dopas::fit::PlotData plot;
    std::unique_ptr<dopas::config::Settings> settings;
    std::unique_ptr<dopas::MainWindow> form;
};

TEST_F(MainWindowTest, StartUpReadsTheSettingsAndAsksTheVersionCheck) {
    // seriesLayout is the expected SeriesLayout(). It is false only where Dane reads 0, whatever
    // the case of the section and key names. "abc", an empty value and 2 all leave it true.
    struct Case {
        const char* what;
        const char* ini;      // nullptr: no dopas.ini
        const char* library;  // nullptr: no kestro.dll
        bool warned;
        bool goesOn;
        bool seriesLayout;
    };
    // "answer 256" behaves like answer 0, because 256 is 0x100 and its low byte is 0. "Wersja=abc"
    // with no library still warns, so a value that cannot be read leaves the check on.
    const std::vector<Case> cases = {
        {"no ini, no library", nullptr, nullptr, true, true, true},
        {"check off: the library is not even loaded", "[Ustawienia]\r\nWersja=0\r\n", DOPAS_KESTRO_ANSWER1, false,
         true, true},
        {"check off, no library", "[Ustawienia]\r\nWersja=0\r\nDane=0\r\n", nullptr, false, true, false},
        {"answer 0", nullptr, DOPAS_KESTRO_ANSWER0, false, true, true},
        {"answer 1 ends the program", "[Ustawienia]\r\nDane=0\r\n", DOPAS_KESTRO_ANSWER1, false, false, false},
        {"answer 256: only the low byte counts", nullptr, DOPAS_KESTRO_ANSWER256, false, true, true},
        {"export missing: nothing said", nullptr, DOPAS_KESTRO_NOEXPORT, false, true, true},
        {"Dane=abc", "[Ustawienia]\r\nDane=abc\r\nWersja=0\r\n", nullptr, false, true, true},
        {"Dane empty", "[Ustawienia]\r\nDane=\r\nWersja=0\r\n", nullptr, false, true, true},
        {"Dane=2", "[Ustawienia]\r\nDane=2\r\nWersja=0\r\n", nullptr, false, true, true},
        {"Dane=0, names in any case", "[USTAWIENIA]\r\ndane=0\r\nwersja=0\r\n", nullptr, false, true, false},
        {"Wersja=abc keeps the check on", "[Ustawienia]\r\nWersja=abc\r\n", nullptr, true, true, true},
    };
    // The same directory serves every case, so the ini and the library of the previous case are
    // removed. A stale ini would change SeriesLayout, and a stale library would make
    // PlaceLibrary's copy fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        dialogs.messages.clear();
        QFile::remove(PathIn(QStringLiteral("dopas.ini")));
        QFile::remove(PathIn(QStringLiteral("kestro.dll")));
        SetUp();
        if (c.ini) WriteIni(c.ini);
        if (c.library) PlaceLibrary(c.library);

        EXPECT_EQ(Start(), c.goesOn);
        // Start never shows the window, whatever it returns.
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(settings->SeriesLayout(), c.seriesLayout);
        if (c.warned) {
            ASSERT_EQ(dialogs.messages.size(), 1U);
            EXPECT_EQ(dialogs.messages[0].text, kMissingLibrary);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Ostrzeżenie"));
            EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Warning);
            EXPECT_EQ(dialogs.messages[0].buttons, dopas::MsgButtons::Ok);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
        // Start-up stopped before the count and degree were shown.
        if (!c.goesOn) {
            // Both labels stay empty, which shows start-up returned before the count and degree
            // were written.
            EXPECT_EQ(Label("pointCountLabel")->text(), QString());
            EXPECT_EQ(Label("degreeLabel")->text(), QString());
        }
        // Reading never creates the file.
        EXPECT_EQ(QFile::exists(PathIn(QStringLiteral("dopas.ini"))), c.ini != nullptr);
    }
}

// A kestro.dll beside the program that others may change is found but
// never loaded (this one would end the program): the warning says where it
// lies and why it is not used, and the start goes on.
TEST_F(MainWindowTest, ALibraryOthersMayChangeIsNamedAndNotUsed) {
    PlaceLibrary(DOPAS_KESTRO_ANSWER1);
    // Read and write for the owner and for others. The expected message carries the library's full
    // path through %1.
    ASSERT_TRUE(QFile::setPermissions(PathIn(QStringLiteral("kestro.dll")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    // This library would end the program, so Start returning true shows it was not loaded.
    EXPECT_TRUE(Start());
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Znaleziono bibliotekę 'kestro.dll' w pliku \"%1\", ale program jej nie użyje: inni "
                             "użytkownicy mogą ten plik zmienić.")
                  .arg(PathIn(QStringLiteral("kestro.dll"))));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Ostrzeżenie"));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Warning);
    // Two points show the start-up ran to its usual end after the warning.
    EXPECT_EQ(Model()->Count(), 2);
}

TEST_F(MainWindowTest, TheWindowStartsWithTwoPointsDegreeOneAndNoChart) {
    ASSERT_TRUE(Start());  // no ini, no library: the warning, then the usual start
    EXPECT_EQ(Model()->Count(), 2);
    EXPECT_EQ(Bar("pointCountBar")->Position(), 2);
    EXPECT_EQ(Bar("degreeBar")->Position(), 1);
    EXPECT_EQ(Bar("degreeBar")->Max(), 1);
    EXPECT_EQ(Label("pointCountLabel")->text(), QStringLiteral("2"));
    EXPECT_EQ(Label("degreeLabel")->text(), QStringLiteral("1"));
    EXPECT_EQ(Grid()->model()->columnCount(), 2);
    EXPECT_EQ(Grid()->Cell(0, 0), QString());
    EXPECT_EQ(Grid()->Cell(0, 1), QStringLiteral("X"));
    EXPECT_EQ(Grid()->Cell(0, 2), QStringLiteral("Y"));
    EXPECT_EQ(Grid()->Cell(1, 0), QStringLiteral("(1)"));
    EXPECT_EQ(Grid()->Cell(2, 0), QStringLiteral("(2)"));
    // At two points the grid shows no horizontal scroll bar and keeps its base height of 82.
    EXPECT_EQ(Grid()->height(), 82);
    EXPECT_TRUE(ResultBox()->toPlainText().isEmpty());
    EXPECT_FALSE(Button("chartButton")->isEnabled());
    EXPECT_TRUE(Button("computeButton")->isEnabled());
    // The compute button carries an icon; its text is not checked here.
    EXPECT_FALSE(Button("computeButton")->icon().isNull());
    form->show();
    EXPECT_EQ(form->size(), QSize(599, 399));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dopasowik v%1").arg(QString::fromUtf8(dopas::config::kVersion)));
}

// The keyboard starts at the point count and goes round the window in the
// order of its panels (Ctrl+Tab leaves the grid; "Wykres" is disabled).
TEST_F(MainWindowTest, TheTabOrderStartsAtThePointCount) {
    StartWithoutCheck();
    form->show();
    QApplication::setActiveWindow(form.get());
    // Key clicks reach the focus widget only once the window is active, so the test waits for that
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The chart button is disabled at start, so it is absent from the order. The list ends at the
    // count bar again, which shows the focus goes round.
    const std::vector<QWidget*> order = {Bar("pointCountBar"), Bar("degreeBar"), Grid(), Button("computeButton"),
                                         Button("aboutButton"), Button("settingsButton"), ResultBox(),
                                         Bar("pointCountBar")};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Inside the grid, Tab moves between cells, so only Ctrl+Tab leaves it.
        const bool inGrid = QApplication::focusWidget() == Grid();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, inGrid ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after tab " << i;
    }
}

// The point count, the degree and the grid move together by the rules of
// the scroll bars; each step is checked against every invariant.
TEST_F(MainWindowTest, PointCountAndDegreeKeepTheTableInLine) {
    StartWithoutCheck();
    struct Step {
        const char* what;
        std::function<void()> act;
        int n;
        int m;
        // A step that changes the count or the degree disables the chart button, and a step that
        // changes nothing leaves it enabled. For example, "degree beyond N - 1" at N = 5 clamps 9
        // to 4, which is already the degree.
        bool chartEnabled;  // "Wykres" after the step (it is enabled before each step)
    };
    // At "count 3", the degree 4 exceeds N - 1 = 2 and drops to 2. Raising the count to 5 again
    // keeps 2. SetCount(5001) is capped at 1000, SetCount(0) gives 2 points at degree 1, and
    // SetCount(1) is raised to 2, so nothing moves.
    const std::vector<Step> steps = {
        {"count 5", [&] { Bar("pointCountBar")->SetPosition(5); }, 5, 1, false},
        {"degree 4", [&] { Bar("degreeBar")->SetPosition(4); }, 5, 4, false},
        {"degree beyond N - 1 is held", [&] { Bar("degreeBar")->SetPosition(9); }, 5, 4, true},
        {"count 3 pushes the degree down", [&] { Bar("pointCountBar")->SetPosition(3); }, 3, 2, false},
        {"count 5 again leaves the degree", [&] { Bar("pointCountBar")->SetPosition(5); }, 5, 2, false},
        {"same count: nothing runs", [&] { Bar("pointCountBar")->SetPosition(5); }, 5, 2, true},
        {"count 10", [&] { Bar("pointCountBar")->SetPosition(10); }, 10, 2, false},
        {"count 11", [&] { Bar("pointCountBar")->SetPosition(11); }, 11, 2, false},
        {"back to 10", [&] { Bar("pointCountBar")->SetPosition(10); }, 10, 2, false},
        {"count 1000", [&] { Bar("pointCountBar")->SetPosition(1000); }, 1000, 2, false},
        {"degree 999", [&] { Bar("degreeBar")->SetPosition(999); }, 1000, 999, false},
        {"the model's present count", [&] { Model()->SetCount(1000); }, 1000, 999, true},
        {"a new count of the model", [&] { Model()->SetCount(7); }, 7, 6, false},
        {"a count above 1000", [&] { Model()->SetCount(5001); }, 1000, 6, false},
        {"a count of 0", [&] { Model()->SetCount(0); }, 2, 1, false},
        {"a count of 1 when N is 2 already", [&] { Model()->SetCount(1); }, 2, 1, true},
        {"degree at N = 2 cannot move", [&] { Bar("degreeBar")->SetPosition(2); }, 2, 1, true},
    };
    // After every step the same invariants must hold. The model, the count bar, the column count
    // and the count label agree, and the degree's maximum is N - 1. The grid is 82 high below 11
    // points and 82 plus a scroll bar from 11 on, and the headings run from "(1)" to "(N)".
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Button("chartButton")->setEnabled(true);
        step.act();
        EXPECT_EQ(Button("chartButton")->isEnabled(), step.chartEnabled);
        EXPECT_EQ(Model()->Count(), step.n);
        EXPECT_EQ(Bar("pointCountBar")->Position(), step.n);
        EXPECT_EQ(Grid()->model()->columnCount(), step.n);
        EXPECT_EQ(Label("pointCountLabel")->text(), QString::number(step.n));
        EXPECT_EQ(Bar("degreeBar")->Position(), step.m);
        EXPECT_EQ(Bar("degreeBar")->Max(), step.n - 1);
        EXPECT_EQ(Label("degreeLabel")->text(), QString::number(step.m));
        EXPECT_EQ(Grid()->height(), step.n >= 11 ? 82 + ScrollBarHeight() : 82);
        EXPECT_EQ(Grid()->Cell(step.n, 0), QStringLiteral("(%1)").arg(step.n));
        EXPECT_EQ(Grid()->Cell(1, 0), QStringLiteral("(1)"));
    }
}

// Cells typed in columns 4 and 5 must survive lowering the count to 3 and raising it back to 5.
TEST_F(MainWindowTest, LoweringTheCountHidesColumnsButKeepsTheirTexts) {
    StartWithoutCheck();
    Bar("pointCountBar")->SetPosition(5);
    Type(4, 1, QStringLiteral("4"));
    Type(5, 2, QStringLiteral("five"));
    Bar("pointCountBar")->SetPosition(3);
    EXPECT_EQ(Grid()->model()->columnCount(), 3);
    Bar("pointCountBar")->SetPosition(5);
    EXPECT_EQ(Grid()->Cell(4, 1), QStringLiteral("4"));
    EXPECT_EQ(Grid()->Cell(5, 2), QStringLiteral("five"));
    // Model index (1, 4) is row 2, column 5, the cell that was typed as Type(5, 2, ...).
    EXPECT_EQ(Grid()->model()->index(1, 4).data().toString(), QStringLiteral("five"));
}

TEST_F(MainWindowTest, LeavingTheGridForAnotherControlRemovesTheHighlightOnly) {
    StartWithoutCheck();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Type(1, 1, QStringLiteral("1"));
    Grid()->setFocus();
    Grid()->SetCurrentCell(1, 1);
    Grid()->SelectCells(1, 1, 2, 2);
    // A context menu taking the focus is no exit.
    Child<QMenu>(form.get(), "gridMenu")->popup(Grid()->mapToGlobal(QPoint(10, 10)));
    // Lets the menu appear and take the focus before it is closed.
    QTest::qWait(20);
    Child<QMenu>(form.get(), "gridMenu")->close();
    // The selection outlives the context menu.
    EXPECT_TRUE(Grid()->HasSelection());
    Grid()->setFocus();
    // Moving the focus from the grid to another control clears the selection, while the typed text
    // stays.
    Bar("pointCountBar")->setFocus();
    EXPECT_FALSE(Grid()->HasSelection());
    EXPECT_EQ(Grid()->Cell(1, 1), QStringLiteral("1"));
}

TEST_F(MainWindowTest, InvalidCellsAreReportedLastPointFirstAndChangeNothing) {
    StartWithoutCheck();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> points;
        const char* message;
    };
    // Points are checked from the last one back. So in the first case point 3's y is named rather
    // than point 1's x. Within one point, the x is named before the y, as the second case shows.
    const std::vector<Case> cases = {
        {"x of point 1 and y of point 3: Y", {{"abc", "1"}, {"1", "2"}, {"2", "z"}}, dopas::fit::kInvalidNumberY},
        {"x and y of the last point: X", {{"0", "1"}, {"1", "2"}, {"", ""}}, dopas::fit::kInvalidNumberX},
        {"an empty y cell", {{"0", "1"}, {"1", ""}}, dopas::fit::kInvalidNumberY},
        // "~" becomes the separator not in force.
        {"the other separator", {{"0", "1"}, {"1", "2~5"}}, dopas::fit::kInvalidNumberY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPoints(c.points);
        // State that a failed computation must leave alone: the chart button off, an earlier
        // report, and an extra point with x 7 appended to the plot's points.
        Button("chartButton")->setEnabled(false);
        ResultBox()->setPlainText(QStringLiteral("earlier result"));
        plot.points.AddXY(7, 7, "7", dopas::fit::kRed);
        dialogs.messages.clear();
        Compute();
        ASSERT_EQ(dialogs.messages.size(), 1U);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Blad"));
        EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Error);
        EXPECT_EQ(dialogs.messages[0].buttons, dopas::MsgButtons::Ok);
        EXPECT_FALSE(Button("chartButton")->isEnabled());
        EXPECT_EQ(ResultBox()->toPlainText(), QStringLiteral("earlier result"));
        // The last x is still 7, so the point series was not rewritten.
        EXPECT_EQ(plot.points.XValue(plot.points.Count() - 1), 7);
    }
}

TEST_F(MainWindowTest, ASuccessfulComputationWritesTheReportAndTheSeries) {
    StartWithoutCheck();
    // A least-squares line through (0,1), (1,2), (2,2), (3,4) has x̄ = 1.5 and ȳ = 2.25. Sxy = 4.5
    // and Sxx = 5 give a slope of 0.9, and the intercept is 2.25 − 0.9·1.5 = 0.9, as in the
    // expected report.
    SetPoints({{"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "4"}});
    // A curve point left in place must be gone after the run, which the check of curve x 0 shows.
    plot.curve.AddXY(9, 9, "", dopas::fit::kGreen);  // left from an earlier run
    // The last y is still being typed when "Oblicz" is pressed.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The cell holds 9 in the model while the open editor holds 4. Only 4 gives the expected
    // coefficients, so pressing compute must first commit the edit.
    Type(4, 2, QStringLiteral("9"));
    Grid()->setFocus();
    Grid()->SetCurrentCell(4, 2);
    QTest::keyClick(Grid(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    ASSERT_TRUE(Grid()->isAncestorOf(QApplication::focusWidget()));

    Compute();

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Grid()->Cell(4, 2), QStringLiteral("4"));
    const QStringList expected = {
        QStringLiteral("Q[1](x) = "),
        Decimal("(0.9) * x^1"),
        Decimal("(0.9) * x^0"),
        Decimal("Max odchyłka wynosi : 0.7"),
        Decimal("Min odchyłka wynosi : -0.1"),
    };
    EXPECT_EQ(ResultBox()->toPlainText(), expected.join(QLatin1Char('\n')));
    EXPECT_TRUE(Button("chartButton")->isEnabled());
    EXPECT_EQ(plot.points.Count(), 4);
    EXPECT_EQ(plot.points.Point(3).label, "3");
    // The fitted curve holds 102 points, the first at x 0. There is one deviation for each point.
    EXPECT_EQ(plot.curve.Count(), 102);
    EXPECT_EQ(plot.curve.XValue(0), 0);
    EXPECT_EQ(plot.deviations.Count(), 4);
    EXPECT_EQ(form->LastRange().maxX, 3);
    // For x from 0 to 3, the step is 1% of the largest x, 3 · 0.01.
    EXPECT_EQ(form->LastRange().step, 3 * 0.01);
    EXPECT_GT(form->LastRange().minX, form->LastRange().maxX + form->LastRange().step);
    // The busy cursor is restored after the run.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, ASingularSystemIsWarnedAboutWithThePointsPlotted) {
    StartWithoutCheck();
    // Both points have x 0, so the two equations for degree 1 are the same and the system has rank
    // 1 for two unknowns.
    SetPoints({{"0", "1"}, {"0", "5"}});
    ResultBox()->setPlainText(QStringLiteral("earlier result"));
    Compute();
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Rząd układu nie jest równy liczbie niewiadomych.\n"
                             "Proszę podać inne punkty do obliczenia funkcji."));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Warning);
    EXPECT_EQ(dialogs.messages[0].buttons, dopas::MsgButtons::Ok);
    // The earlier report is cleared and the chart is enabled. Only the points are plotted, with no
    // curve and no deviations.
    EXPECT_TRUE(ResultBox()->toPlainText().isEmpty());
    EXPECT_TRUE(Button("chartButton")->isEnabled());
    EXPECT_EQ(plot.points.Count(), 2);
    EXPECT_EQ(plot.curve.Count(), 0);
    EXPECT_EQ(plot.deviations.Count(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, AnOverflowIsReportedByTheApplicationWithThePartialOutputInPlace) {
    StartWithoutCheck();
    // With x 1E200, its square is 1E400, beyond the largest double (about 1.8E308). The overflow
    // is reported with the program's name as the caption.
    SetPoints({{"0", "0"}, {"1E200", "0"}});
    ResultBox()->setPlainText(QStringLiteral("earlier result"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // A real mouse click through the event loop, so the message comes from the application's own
    // error handling rather than from the window.
    QTest::mouseClick(Button("computeButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Dopasowik"));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Error);
    EXPECT_TRUE(ResultBox()->toPlainText().isEmpty());
    EXPECT_TRUE(Button("chartButton")->isEnabled());
    EXPECT_EQ(plot.points.Count(), 2);
    EXPECT_EQ(form->LastRange().maxX, 1E200);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The window goes on working.
    SetPoints({{"0", "1"}, {"1", "3"}});
    QTest::mouseClick(Button("computeButton"), Qt::LeftButton);
    // The count stays 1: the second run, through (0,1) and (1,3), raises no message. Its slope of
    // 2 appears as the report's second line.
    EXPECT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(ResultBox()->toPlainText().split(QLatin1Char('\n')).value(1), QStringLiteral("(2) * x^1"));
}

TEST_F(MainWindowTest, TheOtherWindowsOpenAnyNumberOfTimes) {
    StartWithoutCheck();
    dopas::ChartWindow chart(plot, folders);
    // Each click emits chartRequested. Two clicks still leave the one chart window visible.
    QObject::connect(form.get(), &dopas::MainWindow::chartRequested, &chart, &dopas::ChartWindow::BringToFront);
    Button("chartButton")->setEnabled(true);
    Button("chartButton")->click();
    Button("chartButton")->click();
    EXPECT_TRUE(chart.isVisible());
    chart.hide();

    for (int opening = 0; opening < 2; ++opening) {
        // The windows are shown modally: the check runs inside their loop.
        QWidget* aboutParent = nullptr;
        // exec blocks in the dialog's own loop, so this zero timer fires inside it and checks the
        // dialog from there.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<dopas::AboutDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            EXPECT_TRUE(about->isModal());
            aboutParent = about->parentWidget();
            about->reject();
        });
        Button("aboutButton")->click();
        EXPECT_EQ(aboutParent, form.get());
        // After closing, no dialog is left among the window's children. The second pass of the
        // loop shows a new one opens each time.
        EXPECT_EQ(form->findChild<dopas::AboutDialog*>(), nullptr);

        QWidget* settingsParent = nullptr;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<dopas::SettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            settingsParent = dialog->parentWidget();
            dialog->reject();
        });
        Button("settingsButton")->click();
        EXPECT_EQ(settingsParent, form.get());
        EXPECT_EQ(form->findChild<dopas::SettingsDialog*>(), nullptr);
    }
}

// The real program, placed beside a library that answers 1, ends at once
// without showing anything.
TEST_F(MainWindowTest, TheProgramEndsAtOnceWhenTheVersionCheckSaysSo) {
    const QString program = PathIn(QStringLiteral("dopas"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DOPAS_EXECUTABLE), program));
    // Sets the owner's execute bit on the copy.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    // A library that answers 1 beside the copied program.
    PlaceLibrary(DOPAS_KESTRO_ANSWER1);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The user's settings and the system's defaults of this test alone.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), PathIn(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), PathIn(QStringLiteral("defaults")));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // Ending on the check's answer is a normal exit with code 0.
    EXPECT_EQ(process.exitCode(), 0);
}

// A screen reader names the picture buttons by their tool tips and the
// scroll bars, the result box and the grid by their captions, which are
// their buddies.
TEST_F(MainWindowTest, ScreenReadersGetANameForEveryControl) {
    StartWithoutCheck();
    const std::pair<const char*, QString> expected[] = {
        {"aboutButton", QStringLiteral("Informacje o programie")},
        {"settingsButton", QStringLiteral("Ustawienia programu")},
        {"pointCountBar", QStringLiteral("Ilosc punktów funkcji")},
        {"degreeBar", QStringLiteral("Stopien wielomianu")},
        {"resultBox", QStringLiteral("Postać wielomianu aproksymujacego")},
        {"pointGrid", QStringLiteral("Punkty do obilczenia funkcji")},
    };
    // Each control's accessible name is read through Qt's accessibility interface.
    for (const auto& [name, text] : expected) {
        SCOPED_TRACE(name);
        QWidget* control = Child<QWidget>(form.get(), name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), text);
    }
    // Each of these four controls must be the buddy of some label in the window.
    for (const char* name : {"pointCountBar", "degreeBar", "resultBox", "pointGrid"}) {
        QWidget* control = Child<QWidget>(form.get(), name);
        const QList<QLabel*> labels = form->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [control](QLabel* l) { return l->buddy() == control; }))
            << name;
    }
}

// The program's command line: --help and --version answer on standard
// output without a window; an unknown option is refused, after Qt has taken
// its own (-style, -reverse) out. Run with no display at all, as the manual
// pages are made.
TEST_F(MainWindowTest, TheCommandLineAnswersHelpAndVersionWithoutADisplay) {
    struct Case {
        QStringList arguments;
        int exitCode;
        std::string output;  // what standard output or error must hold
    };
    // Expected texts are matched by containment in standard output and standard error together. In
    // the fifth case, Qt takes "-style Fusion" and "-reverse" out first, so only "x" is named as
    // unknown. Two file names are refused with exit code 1.
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, std::string("dopas ") + dopas::config::kVersion + "\n"},
        {{QStringLiteral("--help")}, 0, "Usage: dopas [options] [FILE]"},
        {{QStringLiteral("-h")}, 0, "-v, --version"},
        {{QStringLiteral("--no-such-option")}, 1, "Unknown option 'no-such-option'."},
        {{QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("-reverse"), QStringLiteral("--x")},
         1,
         "Dopasowik: Unknown option 'x'.\n"},
        {{QStringLiteral("a.txt"), QStringLiteral("b.txt")}, 1, "only one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Without DISPLAY, any attempt to open a window on a display would fail. The offscreen
        // platform is used instead.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), PathIn(QStringLiteral("config")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(DOPAS_EXECUTABLE), c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_TRUE(output.contains(QString::fromStdString(c.output))) << output.toStdString();
        // No answer may name Qt's own options as unknown.
        EXPECT_FALSE(output.contains(QStringLiteral("'style'")) || output.contains(QStringLiteral("'reverse'")))
            << output.toStdString();
    }
}

}  // namespace
