/*
 * Tests the main window end to end through its public members and the global window handles. The
 * tests cover start-up against settings files and version-check libraries in a directory of the
 * test's own, and the linked point count, degree and grid. They also cover cell editing and focus,
 * the reports for invalid, singular and overflowing input, repeated opening of the other windows,
 * and the real program's early exit. The fixture makes the chart window before each main window,
 * and messages are read back from the ScriptedDialogs member with their text, caption, icon and
 * buttons.
 */
#include "app/TForm1.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "chart/TForm3.h"
#include "fit/Fit.h"
#include "platform/gui/Application.h"
#include "platform/gui/TScrollBar.h"
#include "platform/gui/TStringGrid.h"
#include "settings/TForm2.h"
#include "settings/TForm4.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApplication.h"

namespace {

const QString kMissingLibrary = QStringLiteral("Nie znaleziono wymaganej biblioteki 'kestro.dll'");

// Runs the main window's start-up with the executable placed in a
// directory of the test's own, which may hold a dopas.ini and a kestro.dll.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir.isValid());
        // The executable's name points into the temporary directory, so the window looks for its
        // ini file and library there; FExeDir comes out as that directory plus '/'.
        dopas::SetExeName(dir.filePath(QStringLiteral("dopas")));
        // Form3 is set before any main window exists, because the tests read the chart series
        // through it.
        chart = std::make_unique<TForm3>();
        Form3 = chart.get();
    }

    void TearDown() override {
        // The global handles are cleared before the windows they point at are destroyed, and the
        // executable name is reset for the next test.
        Form1 = nullptr;
        form.reset();
        Form3 = nullptr;
        dopas::SetExeName(QString());
    }

    void WriteIni(const char* contents) {
        QFile file(dir.filePath(QStringLiteral("dopas.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    void PlaceLibrary(const char* path) {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(path), dir.filePath(QStringLiteral("kestro.dll"))));
    }

    // Create's result tells whether start-up goes on; false is the version check ending the
    // program.
    bool Start() {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        return form->Create();
    }

    // A started window with the version check off.
    void StartWithoutCheck() {
        // With Wersja=0 no library is loaded and no warning is shown; clearing the list leaves
        // each test only its own messages.
        WriteIni("[Ustawienia]\r\nWersja=0\r\n");
        ASSERT_TRUE(Start());
        dialogs.messages.clear();
    }

    // The text with the separator in force for '.' (and the other one for '~').
    QString Decimal(const char* text) const {
        const char separator = form->DecimalSeparator();
        // '.' must be replaced first. With ',' in force, replacing '~' first would make it '.',
        // which the second step would turn into ','. As written, "0.9" becomes "0,9" and "2~5"
        // becomes "2.5".
        return QString::fromUtf8(text)
            .replace(QLatin1Char('.'), QLatin1Char(separator))
            .replace(QLatin1Char('~'), QLatin1Char(separator == '.' ? ',' : '.'));
    }

    void SetPoints(const std::vector<std::pair<const char*, const char*>>& points) {
        // FLastIndex is one below the point count. ApplyPointCount brings the scroll bar and grid
        // to it before the cells are filled, with x in row 1 and y in row 2 of column i + 1.
        form->FLastIndex = static_cast<int>(points.size()) - 1;
        form->ApplyPointCount();
        for (std::size_t i = 0; i < points.size(); ++i) {
            form->StringGrid1->SetCell(static_cast<int>(i) + 1, 1, Decimal(points[i].first));
            form->StringGrid1->SetCell(static_cast<int>(i) + 1, 2, Decimal(points[i].second));
        }
    }

    // The grid grows by this much once its horizontal scroll bar appears.
    int ScrollBarHeight() const { return form->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm3> chart;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, StartUpReadsTheSettingsAndAsksTheVersionCheck) {
    struct Case {
        const char* what;
        const char* ini;      // nullptr: no dopas.ini
        const char* library;  // nullptr: no kestro.dll
        bool warned;
        bool goesOn;
        bool seriesLayout;
    };
    // In these cases a warning comes only from a missing library with the check on, and Wersja=abc
    // leaves the check on. Only Dane=0 picks the alternating layout: abc, empty and 2 keep the
    // series layout, and section and key names match in any case.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture sets up once per test, so each case tears down and sets up again by hand,
        // after removing the files the previous case left.
        TearDown();
        dialogs.messages.clear();
        QFile::remove(dir.filePath(QStringLiteral("dopas.ini")));
        QFile::remove(dir.filePath(QStringLiteral("kestro.dll")));
        SetUp();
        if (c.ini) WriteIni(c.ini);
        if (c.library) PlaceLibrary(c.library);

        EXPECT_EQ(Start(), c.goesOn);
        // Create never shows the window.
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->FExeDir, dir.path().toStdString() + "/");
        EXPECT_EQ(form->FSeriesLayout, c.seriesLayout);
        if (c.warned) {
            ASSERT_EQ(dialogs.messages.size(), 1U);
            EXPECT_EQ(dialogs.messages[0].text, kMissingLibrary);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Ostrzeżenie"));
            EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Warning);
            EXPECT_EQ(dialogs.messages[0].buttons, dopas::MsgButtons::Ok);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
        // Start-up stopped before the table was set up.
        if (!c.goesOn) {
            EXPECT_EQ(form->FLastIndex, 0);
        }
        // Reading never creates the file.
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("dopas.ini"))), c.ini != nullptr);
    }
}

TEST_F(MainWindowTest, TheWindowStartsWithTwoPointsDegreeOneAndNoChart) {
    ASSERT_TRUE(Start());  // no ini, no library: the warning, then the usual start
    // FLastIndex 1 means two points; the grid's three columns are the heading column plus one per
    // point, and the degree's maximum is N - 1 = 1.
    EXPECT_EQ(form->FLastIndex, 1);
    EXPECT_EQ(form->FDegree, 1);
    EXPECT_EQ(form->ScrollBar1->Position(), 2);
    EXPECT_EQ(form->ScrollBar2->Position(), 1);
    EXPECT_EQ(form->ScrollBar2->Max(), 1);
    EXPECT_EQ(form->Label3->text(), QStringLiteral("2"));
    EXPECT_EQ(form->Label4->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Label10->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Label11->text(), QStringLiteral("1"));
    EXPECT_EQ(form->StringGrid1->ColCount(), 3);
    EXPECT_EQ(form->StringGrid1->Cell(0, 0), QString());
    EXPECT_EQ(form->StringGrid1->Cell(0, 1), QStringLiteral("X"));
    EXPECT_EQ(form->StringGrid1->Cell(0, 2), QStringLiteral("Y"));
    EXPECT_EQ(form->StringGrid1->Cell(1, 0), QStringLiteral("(1)"));
    EXPECT_EQ(form->StringGrid1->Cell(2, 0), QStringLiteral("(2)"));
    // The scroll height is already 82 plus a scroll bar's extent, the height the grid takes from
    // 11 points on.
    EXPECT_EQ(form->StringGrid1->height(), 82);
    EXPECT_EQ(form->FScrollGridHeight, 82 + ScrollBarHeight());
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(form->BitBtn2->isEnabled());
    EXPECT_TRUE(form->BitBtn1->isEnabled());
    EXPECT_FALSE(form->BitBtn1->icon().isNull());
    // The group box is checked after show(), since every child reads as hidden while its window
    // is.
    form->show();
    EXPECT_FALSE(form->GroupBox1->isVisible());
    EXPECT_EQ(form->size(), QSize(599, 399));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dopasowik v1.5.7.2"));
}

// The point count, the degree and the grid move together by the rules of
// the scroll bars; each step is checked against every invariant.
TEST_F(MainWindowTest, PointCountAndDegreeKeepTheTableInLine) {
    StartWithoutCheck();
    TForm1& f = *form;
    struct Step {
        const char* what;
        std::function<void()> act;
        int n;
        int m;
        bool chartEnabled;  // "Wykres" after the step (it is enabled before each step)
    };
    // BitBtn2 is enabled before each step, and a step that changes the count or the degree
    // disables it. It stays enabled only when the value asked for clamps to the one in force:
    // degree 9 held at 4, count 5 repeated, or 0 held at 2.
    const std::vector<Step> steps = {
        {"count 5", [&] { f.ScrollBar1->SetPosition(5); }, 5, 1, false},
        {"degree 4", [&] { f.ScrollBar2->SetPosition(4); }, 5, 4, false},
        {"degree beyond N - 1 is held", [&] { f.ScrollBar2->SetPosition(9); }, 5, 4, true},
        {"count 3 pushes the degree down", [&] { f.ScrollBar1->SetPosition(3); }, 3, 2, false},
        {"count 5 again leaves the degree", [&] { f.ScrollBar1->SetPosition(5); }, 5, 2, false},
        {"same count: nothing runs", [&] { f.ScrollBar1->SetPosition(5); }, 5, 2, true},
        {"count 10", [&] { f.ScrollBar1->SetPosition(10); }, 10, 2, false},
        {"count 11", [&] { f.ScrollBar1->SetPosition(11); }, 11, 2, false},
        {"back to 10", [&] { f.ScrollBar1->SetPosition(10); }, 10, 2, false},
        {"count 1000", [&] { f.ScrollBar1->SetPosition(1000); }, 1000, 2, false},
        {"degree 999", [&] { f.ScrollBar2->SetPosition(999); }, 1000, 999, false},
        {"ApplyPointCount with the present count",
         [&] {
             // 999 is already the last index, so ScrollBar1 keeps 1000 and no handler runs.
             f.FLastIndex = 999;
             f.ApplyPointCount();
         },
         1000, 999, true},
        {"ApplyPointCount with a new count runs the change, nested",
         [&] {
             // ScrollBar1 moves to 7 inside ApplyPointCount, and its handler lowers the degree
             // from 999 to the new maximum 6 before the call returns.
             f.FLastIndex = 6;
             f.ApplyPointCount();
         },
         7, 6, false},
        {"ApplyPointCount above 1000",
         [&] {
             // 5000 is held at the maximum of 1000 points, and degree 6 stays below 999.
             f.FLastIndex = 5000;
             f.ApplyPointCount();
         },
         1000, 6, false},
        {"ApplyPointCount with -1",
         [&] {
             // A count of 0 is held at the minimum of 2, which pulls the degree down to 1.
             f.FLastIndex = -1;
             f.ApplyPointCount();
         },
         2, 1, false},
        {"ApplyPointCount with 0 when N is 2 already",
         [&] {
             // A count of 1 is held at 2, the count already in force, so nothing runs.
             f.FLastIndex = 0;
             f.ApplyPointCount();
         },
         2, 1, true},
        {"degree at N = 2 cannot move", [&] { f.ScrollBar2->SetPosition(2); }, 2, 1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        f.BitBtn2->setEnabled(true);
        step.act();
        EXPECT_EQ(f.BitBtn2->isEnabled(), step.chartEnabled);
        EXPECT_EQ(f.FLastIndex, step.n - 1);
        EXPECT_EQ(f.ScrollBar1->Position(), step.n);
        EXPECT_EQ(f.StringGrid1->ColCount(), step.n + 1);
        EXPECT_EQ(f.Label3->text(), QString::number(step.n));
        EXPECT_EQ(f.Label10->text(), QString::number(step.n - 1));
        EXPECT_EQ(f.FDegree, step.m);
        EXPECT_EQ(f.ScrollBar2->Position(), step.m);
        EXPECT_EQ(f.ScrollBar2->Max(), step.n - 1);
        EXPECT_EQ(f.Label4->text(), QString::number(step.m));
        EXPECT_EQ(f.Label11->text(), QString::number(step.m));
        // From 11 points on, the grid also holds the horizontal scroll bar.
        EXPECT_EQ(f.StringGrid1->height(), step.n >= 11 ? 82 + ScrollBarHeight() : 82);
        EXPECT_EQ(f.StringGrid1->Cell(step.n, 0), QStringLiteral("(%1)").arg(step.n));
        EXPECT_EQ(f.StringGrid1->Cell(1, 0), QStringLiteral("(1)"));
    }
}

TEST_F(MainWindowTest, LoweringTheCountHidesColumnsButKeepsTheirTexts) {
    StartWithoutCheck();
    form->ScrollBar1->SetPosition(5);
    form->StringGrid1->SetCell(4, 1, QStringLiteral("4"));
    form->StringGrid1->SetCell(5, 2, QStringLiteral("five"));
    // Count 3 hides columns 4 and 5 while their texts stay stored.
    form->ScrollBar1->SetPosition(3);
    EXPECT_EQ(form->StringGrid1->columnCount(), 3);
    form->ScrollBar1->SetPosition(5);
    EXPECT_EQ(form->StringGrid1->Cell(4, 1), QStringLiteral("4"));
    EXPECT_EQ(form->StringGrid1->Cell(5, 2), QStringLiteral("five"));
    // Table item (1, 4) is grid cell (5, 2): the table leaves out the heading row and column, so
    // both indices are one lower.
    EXPECT_EQ(form->StringGrid1->item(1, 4)->text(), QStringLiteral("five"));
}

TEST_F(MainWindowTest, LeavingTheGridForAnotherControlRemovesTheHighlightOnly) {
    StartWithoutCheck();
    form->show();
    // Focus changes need a shown, exposed window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->StringGrid1->SetCell(1, 1, QStringLiteral("1"));
    form->StringGrid1->setFocus();
    form->StringGrid1->setCurrentCell(0, 0);
    form->StringGrid1->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
    // A context menu taking the focus is no exit.
    form->PopupMenu2->popup(form->StringGrid1->mapToGlobal(QPoint(10, 10)));
    // Gives the menu time to take the focus before it is closed.
    QTest::qWait(20);
    form->PopupMenu2->close();
    EXPECT_FALSE(form->StringGrid1->selectedRanges().isEmpty());
    form->StringGrid1->setFocus();
    // Focus moving from the grid to another control of the same window is an exit: the selection
    // goes, the cell text stays.
    form->ScrollBar1->setFocus();
    EXPECT_TRUE(form->StringGrid1->selectedRanges().isEmpty());
    EXPECT_EQ(form->StringGrid1->Cell(1, 1), QStringLiteral("1"));
}

TEST_F(MainWindowTest, InvalidCellsAreReportedLastPointFirstAndChangeNothing) {
    StartWithoutCheck();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> points;
        const char* message;
    };
    // Points are checked from the last to the first, x before y within a point. In the first case
    // y of point 3 is met before x of point 1; in the second, the empty x of point 3 before its
    // empty y.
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
        form->BitBtn2->setEnabled(false);
        form->Memo1->setPlainText(QStringLiteral("earlier result"));
        // A marker that is still the last point afterwards shows Series1 was not cleared.
        Form3->Series1->AddXY(7, 7, "7", dopas::fit::kRed);
        dialogs.messages.clear();
        form->Button1Click();
        ASSERT_EQ(dialogs.messages.size(), 1U);
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Blad"));
        EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Error);
        EXPECT_EQ(dialogs.messages[0].buttons, dopas::MsgButtons::Ok);
        EXPECT_FALSE(form->BitBtn2->isEnabled());
        EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("earlier result"));
        EXPECT_EQ(Form3->Series1->XValue(Form3->Series1->Count() - 1), 7);
    }
}

TEST_F(MainWindowTest, ASuccessfulComputationWritesTheReportAndTheSeries) {
    StartWithoutCheck();
    SetPoints({{"0", "1"}, {"1", "2"}, {"2", "2"}, {"3", "4"}});
    Form3->Series2->AddXY(9, 9, "", dopas::fit::kGreen);  // left from an earlier run
    // The last y is still being typed when "Oblicz" is pressed.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Stored as 9 first; the editor below replaces it with 4, which counts only if Button1Click
    // commits the open edit.
    form->StringGrid1->SetCell(4, 2, QStringLiteral("9"));
    form->StringGrid1->setFocus();
    // Table cell (1, 3) is grid cell (4, 2), the last y: F2 opens its editor, Backspace empties it
    // and 4 is typed.
    form->StringGrid1->setCurrentCell(1, 3);
    QTest::keyClick(form->StringGrid1, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    ASSERT_TRUE(form->StringGrid1->isAncestorOf(QApplication::focusWidget()));

    form->Button1Click();

    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form->StringGrid1->Cell(4, 2), QStringLiteral("4"));
    // The points fit as 0.9x + 0.9. The deviations -0.1, -0.2, 0.7 and -0.4 give 0.7 as the
    // largest by size and -0.1 as the smallest.
    const QStringList expected = {
        QStringLiteral("Q[1](x) = "),
        Decimal("(0.9) * x^1"),
        Decimal("(0.9) * x^0"),
        Decimal("Max odchyłka wynosi : 0.7"),
        Decimal("Min odchyłka wynosi : -0.1"),
    };
    EXPECT_EQ(form->Memo1->toPlainText(), expected.join(QLatin1Char('\n')));
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_EQ(Form3->Series1->Count(), 4);
    EXPECT_EQ(Form3->Series1->Point(3).label, "3");
    // The curve is rebuilt without the earlier point: 102 samples from x 0 in steps of 0.03.
    EXPECT_EQ(Form3->Series2->Count(), 102);
    EXPECT_EQ(Form3->Series2->XValue(0), 0);
    EXPECT_EQ(Form3->Series3->Count(), 4);
    EXPECT_EQ(form->FMaxX, 3);
    EXPECT_EQ(form->FStep, 3 * 0.01);
    // Sampling the curve moves FMinX along, so it ends past FMaxX + FStep.
    EXPECT_GT(form->FMinX, form->FMaxX + form->FStep);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, ASingularSystemIsWarnedAboutWithThePointsPlotted) {
    StartWithoutCheck();
    // Both x are 0, so for degree 1 the normal equations leave a zero on the diagonal.
    SetPoints({{"0", "1"}, {"0", "5"}});
    form->Memo1->setPlainText(QStringLiteral("earlier result"));
    form->Button1Click();
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Rząd układu nie jest równy liczbie niewiadomych.\n"
                             "Proszę podać inne punkty do obliczenia funkcji."));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Warning);
    EXPECT_EQ(dialogs.messages[0].buttons, dopas::MsgButtons::Ok);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    // The chart button is on and only the points are plotted, with no curve or deviations.
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_EQ(Form3->Series1->Count(), 2);
    EXPECT_EQ(Form3->Series2->Count(), 0);
    EXPECT_EQ(Form3->Series3->Count(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, AnOverflowIsReportedByTheApplicationWithThePartialOutputInPlace) {
    StartWithoutCheck();
    // 1E200 squared overflows while the power sums are formed, after the points were read.
    SetPoints({{"0", "0"}, {"1E200", "0"}});
    form->Memo1->setPlainText(QStringLiteral("earlier result"));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Clicked through the real button, so the exception goes to the application's report,
    // captioned Dopasowik.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Dopasowik"));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Error);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(form->BitBtn2->isEnabled());
    EXPECT_EQ(Form3->Series1->Count(), 2);
    EXPECT_EQ(form->FMaxX, 1E200);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The window goes on working.
    SetPoints({{"0", "1"}, {"1", "3"}});
    // The points (0,1) and (1,3) fit as 2x + 1, and no new message arrives.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(form->Memo1->toPlainText().split(QLatin1Char('\n')).value(1), QStringLiteral("(2) * x^1"));
}

TEST_F(MainWindowTest, TheOtherWindowsOpenAnyNumberOfTimes) {
    StartWithoutCheck();
    // A second call opens the chart window again without error.
    form->BitBtn2Click();
    form->BitBtn2Click();
    EXPECT_TRUE(Form3->isVisible());
    Form3->hide();

    for (int opening = 0; opening < 2; ++opening) {
        // The windows are shown modally: the check runs inside their loop.
        QWidget* aboutParent = nullptr;
        // BitBtn3Click returns only when the modal window closes, so the check is queued to run
        // inside its loop; a failing ASSERT_NE leaves only the lambda.
        QTimer::singleShot(0, [&] {
            ASSERT_NE(Form2, nullptr);
            EXPECT_TRUE(Form2->isModal());
            aboutParent = Form2->parentWidget();
            Form2->reject();
        });
        form->BitBtn3Click();
        EXPECT_EQ(aboutParent, form.get());
        // The handle is null again after closing, so the next opening makes a new window.
        EXPECT_EQ(Form2, nullptr);

        QWidget* settingsParent = nullptr;
        QTimer::singleShot(0, [&] {
            ASSERT_NE(Form4, nullptr);
            settingsParent = Form4->parentWidget();
            Form4->reject();
        });
        form->BitBtn4Click();
        EXPECT_EQ(settingsParent, form.get());
        EXPECT_EQ(Form4, nullptr);
    }
}

// The real program, placed beside a library that answers 1, ends at once
// without showing anything.
TEST_F(MainWindowTest, TheProgramEndsAtOnceWhenTheVersionCheckSaysSo) {
    const QString program = dir.filePath(QStringLiteral("dopas"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DOPAS_EXECUTABLE), program));
    // Makes sure the owner may run the copy.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    PlaceLibrary(DOPAS_KESTRO_ANSWER1);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    // The program must end by itself within 20 seconds, with a normal exit and code 0.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
