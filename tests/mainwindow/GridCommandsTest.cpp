// The grid's spreadsheet workflow through the real window: paste, copy,
// import, drop, keys and undo.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <regex>

#include "MainWindowFixture.h"

namespace {

// The process's peak resident memory in bytes (VmHWM).
long long PeakMemory() {
    // Reads /proc/self/status whole and takes the number after VmHWM, given in kB; -1 when the
    // file or the line is missing.
    std::ifstream status("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
    std::smatch kilobytes;
    if (!std::regex_search(text, kilobytes, std::regex(R"(VmHWM:\s+(\d+) kB)"))) return -1;
    // A kilobyte is 1024 bytes here: 2048 kB gives 2097152.
    return std::stoll(kilobytes[1]) * 1024;
}

// Starts the peak anew from the memory the process holds now.
bool ResetPeakMemory() {
    // Writing 5 to clear_refs resets the peak resident size to the current one; the result is the
    // stream state after close, false when the file could not be opened or written.
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.close();
    return clearRefs.good();
}

using Points = std::vector<std::pair<std::string, std::string>>;

class GridCommandsTest : public MainWindowFixture {
protected:
    // Each test starts with the window shown and active and the grid focused, so key clicks go to
    // the grid as a user's would.
    void SetUp() override {
        MainWindowFixture::SetUp();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Grid()->setFocus();
    }

    // Goes through the clipboard and a real Ctrl+V, so the grid's own key handling is what runs.
    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    }

    // Columns 1 to PointCount only, x from row 1 and y from row 2.
    Points GridPoints() const {
        Points points;
        for (int col = 1; col <= PointCount(); ++col) points.emplace_back(Cell(col, 1), Cell(col, 2));
        return points;
    }

    // Sends a drag enter and then a drop carrying the file URL to the window itself; the enter
    // must be accepted, since the window's acceptance of a file URL is part of what is tested.
    void Drop(const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
    }
};

TEST_F(GridCommandsTest, PastesASpreadsheetsTwoColumnsWithEitherDecimalSeparator) {
    Button("chartButton")->setEnabled(true);
    struct Case {
        const char* what;
        QString clipboard;
    };
    // The same three points three ways: decimal commas under a heading row, decimal points with CR
    // LF, and a sheet turned on its side with x in the first row and y in the second, each row led
    // by a label.
    const Case cases[] = {
        {"decimal commas, a heading", QStringLiteral("x\ty\n0,5\t1\n1\t2,25\n2\t-3e2\n")},
        {"decimal points", QStringLiteral("0.5\t1\r\n1\t2.25\r\n2\t-3e2\r\n")},
        {"two rows", QStringLiteral("x\t0,5\t1\t2\ny\t1\t2,25\t-3e2\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPoints({{"9", "9"}, {"9", "9"}});
        // Re-enabled each pass, so every paste is seen to disable it.
        Button("chartButton")->setEnabled(true);
        Paste(c.clipboard);
        EXPECT_EQ(PointCount(), 3);
        EXPECT_EQ(Bar("pointCountBar")->Position(), 3);
        // The cells hold the values in the separator in force whichever the clipboard used, and
        // -3e2 stays as pasted.
        EXPECT_EQ(GridPoints(), (Points{{Decimal("0.5"), "1"}, {"1", Decimal("2.25")}, {"2", "-3e2"}}));
        EXPECT_FALSE(Button("chartButton")->isEnabled());
    }
    // A row with a text where a number belongs is passed over, and the
    // notice says which.
    Paste(QStringLiteral("1\tabc\n2\t3\n4\t5\n"));
    EXPECT_EQ(GridPoints(), (Points{{"2", "3"}, {"4", "5"}}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The notice names the clipboard line, from 1, of each row passed over.
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Pominięto 1 wiersz bez liczby x lub y: 1."));
}

TEST_F(GridCommandsTest, EmptyCellsAndExtraColumnsGiveTheSamePointsByPasteImportAndDrop) {
    // A sheet of x, y and a note: row 6 without y, row 10 without x.
    QString three = QStringLiteral("x\ty\tuwagi\n");
    QString two = QStringLiteral("x\ty\n");
    std::string csv = "x;y;uwagi\r\n";
    Points expected;
    for (int row = 1; row <= 30; ++row) {
        const QString x = row == 10 ? QString() : QString::number(row);
        // %1,5 gives a decimal comma: row 3 has y 6,5.
        const QString y = row == 6 ? QString() : QStringLiteral("%1,5").arg(2 * row);
        three += x + QLatin1Char('\t') + y + QStringLiteral("\tuwaga\n");
        two += x + QLatin1Char('\t') + y + QLatin1Char('\n');
        csv += (x + QLatin1Char(';') + y + QStringLiteral(";uwaga\r\n")).toStdString();
        // Expected y is 2·row + 0.5 in the separator in force, as the cell shows it whatever the
        // source used.
        if (row != 6 && row != 10) expected.emplace_back(std::to_string(row), Decimal(std::to_string(2 * row) + ".5"));
    }
    const QString passedOver = QStringLiteral("Pominięto 2 wiersze bez liczby x lub y: 7, 11.");
    for (const QString& clipboard : {three, two}) {
        dialogs.messages.clear();
        Paste(clipboard);
        EXPECT_EQ(GridPoints(), expected);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, passedOver);
    }
    dialogs.messages.clear();
    Answer(dir.Write("arkusz.csv", csv));
    Action("importColumnsAction")->trigger();
    EXPECT_EQ(GridPoints(), expected);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Wczytano 28 punktów z pliku arkusz.csv.\nPominięte wiersze: 1, 7, 11."));

    // Dropped, a file of three columns opens as columns, x and y from the first two.
    dialogs.messages.clear();
    SetPoints({{"9", "9"}, {"9", "9"}});
    Drop(dir.Write("three.csv", "x;y;z\r\n1;2;3\r\n4;5;6\r\n7;;9\r\n10;11;12\r\n13;14;15\r\n16;17;18\r\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "2"}, {"4", "5"}, {"10", "11"}, {"13", "14"}, {"16", "17"}}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Pominięto 1 wiersz bez liczby x lub y: 4."));
}

TEST_F(GridCommandsTest, BlankSeparatedDecimalCommasAndOverlongValues) {
    // Blank-separated with one or two blanks, and decimal commas: three points.
    Paste(QStringLiteral("1,5 2,5\n3,5  4,5\n5,5 6,5\n"));
    EXPECT_EQ(GridPoints(), (Points{{Decimal("1.5"), Decimal("2.5")}, {Decimal("3.5"), Decimal("4.5")},
                                    {Decimal("5.5"), Decimal("6.5")}}));

    // One value longer than a cell takes: refused, nothing changes.
    SetPoints({{"1", "2"}, {"3", "4"}});
    Grid()->SetCurrentCell(1, 1);
    // The trailing x keeps the text from being blank-separated numbers, so it counts as one value
    // of 3,000,001 characters, the length the notice gives.
    Paste(QString(3'000'000, QLatin1Char('7')) + QStringLiteral("x"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "2"}, {"3", "4"}}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Schowek zawiera tekst o długości 3000001 znaków")));
    // ... unless it is blank-separated numbers: x and y in turn.
    QString pairs;
    // 600 pairs on one line, x then y: the last is 599 with 599² = 358801.
    for (int i = 0; i < 600; ++i) pairs += QStringLiteral("%1 %2 ").arg(i).arg(i * i);
    Paste(pairs);
    EXPECT_EQ(PointCount(), 600);
    EXPECT_EQ(GridPoints()[599], (std::pair<std::string, std::string>{"599", "358801"}));
}

// The table takes at most 1000 points, and a paste holds no more than that:
// 20 MB of blank-separated numbers on one line cost the window its copy of
// the text, not a copy of every number in it (that was about 15 times the
// text).
TEST_F(GridCommandsTest, AHugeOneLinePasteHoldsOnlyThePointsItTakes) {
    std::string line;
    long long pairs = 0;
    // Each pair is a five-digit x and 67890; pair k has x 10000 + k mod 90000. The loop stops once
    // the line reaches 20 million characters, leaving pairs as the total count.
    for (; line.size() < 20'000'000; ++pairs) line += std::to_string(10000 + pairs % 90000) + " 67890 ";
    QGuiApplication::clipboard()->setText(QString::fromLatin1(line));
    // Replacing the string with an empty one frees its 20 MB before the measure, so the test's own
    // copy is not counted.
    line = std::string();
    // The peak is reset after the clipboard text exists, so only growth during the paste is
    // measured.
    ASSERT_TRUE(ResetPeakMemory());
    const long long before = PeakMemory();
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    const long long grown = PeakMemory() - before;
    // The bound, 100 MB, is five times the text's length in characters; grown is printed on
    // failure.
    EXPECT_LT(grown, 100'000'000) << grown;
    EXPECT_EQ(PointCount(), 1000);
    // Point 1000 is pair 999: x = 10000 + 999 = 10999.
    EXPECT_EQ(GridPoints()[999], (std::pair<std::string, std::string>{"10999", "67890"}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The notice gives the full pair count, not only the 1000 kept.
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Znaleziono %1 punktów. Wczytano tylko pierwsze 1000.").arg(pairs));
}

TEST_F(GridCommandsTest, ColumnsPasteFromTheCurrentPointOnInOneUndoStep) {
    const Points before{{"1", "10"}, {"2", "20"}, {"3", "30"}};
    SetPoints(before);
    // The current cell is point 3's y; columns paste from point 3 on, whichever row is current,
    // and the heading row is dropped.
    Grid()->SetCurrentCell(3, 2);
    Paste(QStringLiteral("x\ty\n7\t70\n8\t80\n9\t90\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "10"}, {"2", "20"}, {"7", "70"}, {"8", "80"}, {"9", "90"}}));
    EXPECT_EQ(Bar("pointCountBar")->Position(), 5);
    // One undo takes back both the cells and the growth from 3 to 5 points.
    Action("undoAction")->trigger();
    EXPECT_EQ(GridPoints(), before);
    EXPECT_EQ(PointCount(), 3);

    // Within the table the count stays; at the end, points beyond 1000 are cut.
    Grid()->SetCurrentCell(2, 1);
    // Two points pasted on point 2 overwrite points 2 and 3; the count stays 3.
    Paste(QStringLiteral("5\t50\n6\t60\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "10"}, {"5", "50"}, {"6", "60"}}));
    Model()->SetCount(1000);
    Grid()->SetCurrentCell(999, 1);
    dialogs.messages.clear();
    // From point 999 only two places remain, so 1,2 goes to point 999, 3,4 to point 1000 and 5,6
    // is cut, as the notice says.
    Paste(QStringLiteral("1\t2\n3\t4\n5\t6\n"));
    EXPECT_EQ(Cell(1000, 1), "3");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Znaleziono 3 punkty. Wczytano tylko pierwsze 2."));

    // The whole table selected (Ctrl+A): replaced whole.
    Grid()->SetCurrentCell(4, 1);
    // Ctrl+A selects the whole table, so the paste replaces it and the count drops from 1000 to 2.
    QTest::keyClick(Grid(), Qt::Key_A, Qt::ControlModifier);
    Paste(QStringLiteral("1\t2\n3\t4\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "2"}, {"3", "4"}}));
}

TEST_F(GridCommandsTest, ObliczSelectsAndShowsTheCellItsMessageNames) {
    Points points;
    for (int i = 0; i < 40; ++i) points.emplace_back(std::to_string(i), std::to_string(i % 3));
    points[29].second = "";    // y of point 30: the one the check meets first, from the end
    points[3].first = "abc";   // x of point 4
    SetPoints(points);
    // Scrolled to the left edge first, so the visibility check at the end depends on the grid
    // scrolling to the named cell.
    Grid()->horizontalScrollBar()->setValue(0);
    // Focus starts on the button, so the grid's focus afterwards comes from the error handling.
    Button("computeButton")->setFocus();
    Compute();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Nieprawidlowa liczba w polu wspolczynnikow Y"));
    // Column 30, row 2 is point 30's y; exactly one cell is selected, it is in view, and the grid
    // has focus.
    EXPECT_EQ(Grid()->CurrentCol(), 30);
    EXPECT_EQ(Grid()->CurrentRow(), 2);
    EXPECT_EQ(Grid()->selectionModel()->selectedIndexes().size(), 1);
    const QRect shown = Grid()->visualRect(Grid()->currentIndex());
    EXPECT_TRUE(Grid()->viewport()->rect().contains(shown)) << shown.x();
    EXPECT_TRUE(Grid()->hasFocus());
}

TEST_F(GridCommandsTest, AReportOfEarlierPointsIsMarkedUntilTheNextOblicz) {
    // The note counts as shown only when the label exists, is visible and has this exact text.
    const auto noteShown = [this] {
        const QLabel* note = Label("staleNote");
        return note && note->isVisible() && note->text() == QStringLiteral("Wynik dotyczy poprzednich danych");
    };
    Paste(QStringLiteral("0\t1\n1\t3\n"));
    EXPECT_FALSE(noteShown());  // no report yet: nothing to mark
    Compute();
    EXPECT_FALSE(noteShown());
    // Three other points after a computation mark the report as stale.
    Paste(QStringLiteral("0\t1\n1\t2\n2\t2\n"));
    EXPECT_TRUE(noteShown());
    EXPECT_TRUE(ResultBox()->toPlainText().startsWith(QStringLiteral("Q[1](x) = ")));  // the text is kept
    Compute();
    EXPECT_FALSE(noteShown());

    // A load of as many points: "Wykres" keeps its state, the report is marked.
    settings->SetSeriesLayout(false);
    // Six alternating lines are three points, the count the last paste left, so "chartButton"
    // keeps its enabled state.
    Answer(dir.Write("three.txt", "5\r\n6\r\n7\r\n8\r\n9\r\n1\r\n"));
    Action("loadPointsAction")->trigger();
    EXPECT_TRUE(Button("chartButton")->isEnabled());
    EXPECT_TRUE(noteShown());
    Compute();
    EXPECT_FALSE(noteShown());
    Answer(dir.Write("more.csv", "1;2\n3;4\n"));
    // An import marks the report too, even right after a computation.
    Action("importColumnsAction")->trigger();
    EXPECT_TRUE(noteShown());
}

TEST_F(GridCommandsTest, SelectAllThenCopyGivesTheWholeTable) {
    SetPoints({{"1", "2"}, {"3", "4"}, {"5", "6"}});
    // One cell is selected first, so Ctrl+A is seen to widen the selection to the whole table.
    Grid()->SelectCells(2, 1, 2, 1);  // one cell
    QTest::keyClick(Grid(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    // Columns are tab-separated and each row ends in LF alone.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\t2\n3\t4\n5\t6\n"));
}

TEST_F(GridCommandsTest, ExportsColumnsThatASpreadsheetReadsAsXAndY) {
    SetPoints({{Decimal("1.5"), "2"}, {"3", Decimal("-4.25")}, {"abc", ""}});
    // The CSV form follows the system separator: with a decimal comma, fields take semicolons;
    // otherwise commas. A text cell (abc) and an empty one are written as they are.
    const bool comma = dopas::SystemDecimalSeparator() == ',';
    Answer(dir.File("punkty.csv"));
    Action("exportColumnsAction")->trigger();
    EXPECT_EQ(TempDir::Read(dir.File("punkty.csv")),
              comma ? "x;y\r\n1,5;2\r\n3;-4,25\r\nabc;\r\n" : "x,y\r\n1.5,2\r\n3,-4.25\r\nabc,\r\n");
    Answer(dir.File("punkty.tsv"));
    Action("exportColumnsAction")->trigger();
    // The tsv file always takes tabs, with the values in the separator in force.
    EXPECT_EQ(TempDir::Read(dir.File("punkty.tsv")), Decimal("x\ty\r\n1.5\t2\r\n3\t-4.25\r\nabc\t\r\n"));
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_TRUE(dialogs.fileRequests[0].save);
    EXPECT_TRUE(dialogs.fileRequests[0].request.filter.startsWith(QStringLiteral("Pliki CSV (*.csv)")));
    EXPECT_EQ(Action("exportColumnsAction")->text(), QStringLiteral("Eksportuj kolumny…"));

    // Imported back, the same points.
    SetPoints({{"0", "0"}, {"0", "0"}});
    Answer(dir.File("punkty.csv"));
    Action("importColumnsAction")->trigger();
    // The abc row is passed over on import, so two of the three exported points come back.
    EXPECT_EQ(GridPoints(), (Points{{Decimal("1.5"), "2"}, {"3", Decimal("-4.25")}}));
}

TEST_F(GridCommandsTest, ALongImportSaysTheTrueCountInOneNotice) {
    for (const int lines : {5000, 300000}) {
        SCOPED_TRACE(lines);
        std::string text = "x;y\n";
        for (int i = 0; i < lines; ++i) text += std::to_string(i) + ";" + std::to_string(i % 10) + "\n";
        Answer(dir.Write("long.csv", text));
        dialogs.messages.clear();
        Action("importColumnsAction")->trigger();
        EXPECT_EQ(PointCount(), 1000);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Znaleziono %1 punktów w pliku long.csv. Wczytano tylko pierwsze 1000.\n"
                                 "Pominięte wiersze: 1.")
                      .arg(lines));
    }
}

TEST_F(GridCommandsTest, OneValueGoesIntoTheCurrentCellAndTooManyPointsAreCut) {
    SetPoints({{"1", "2"}, {"3", "4"}});
    Grid()->SetCurrentCell(2, 1);
    // One value alone goes into the current cell, x of point 2, and the count stays 2.
    Paste(QStringLiteral("7.5\n"));
    EXPECT_EQ(Cell(2, 1), Decimal("7.5"));
    EXPECT_EQ(PointCount(), 2);

    QString many;
    for (int i = 0; i < 1005; ++i) many += QStringLiteral("%1\t%2\n").arg(i).arg(2 * i);
    Grid()->SetCurrentCell(1, 1);  // columns pasted on point 1 replace the table
    Paste(many);
    EXPECT_EQ(PointCount(), 1000);
    // Point 1000 is pasted row 999, so its y is 2·999 = 1998.
    EXPECT_EQ(Cell(1000, 2), "1998");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("1005 punktów"))) << dialogs.messages[0].text.toStdString();
}

TEST_F(GridCommandsTest, CopyGivesTwoTabSeparatedColumnsThatPasteBack) {
    const Points points{{Decimal("1.5"), "2"}, {"3", Decimal("-4.25")}, {"5", "6"}};
    SetPoints(points);
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);  // nothing selected: the whole table
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromStdString(points[0].first + "\t2\n3\t" + points[1].second + "\n5\t6\n"));

    SetPoints({{"0", "0"}, {"0", "0"}});
    // Pasting the copied text gives the three points back in place of the two zeros.
    Paste(QGuiApplication::clipboard()->text());
    EXPECT_EQ(GridPoints(), points);

    // A selection: the x and y of points 2 and 3; one row alone gives one value a line.
    Grid()->SelectCells(2, 1, 3, 2);
    Action("copyPointsAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString("3\t" + points[1].second + "\n5\t6\n"));
    // (1, 2, 2, 2) is the y row of points 1 and 2; one row gives one value a line, 2 and then
    // -4.25 in the separator in force.
    Grid()->SelectCells(1, 2, 2, 2);
    Action("copyPointsAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString("2\n" + points[1].second + "\n"));
}

TEST_F(GridCommandsTest, ImportsAPolishCsvWithAHeadingAndSaysWhatItRead) {
    // Code page 1250 ("Wartość"), semicolons, decimal commas, a heading and
    // a line without two values.
    const std::string path = dir.Write("pomiary.csv", "Czas;Warto\x9c\xe6\r\n0;1,5\r\n1;2,5\r\nkoniec\r\n2;4\r\n");
    Answer(path);
    Action("importColumnsAction")->trigger();
    EXPECT_EQ(GridPoints(), (Points{{"0", Decimal("1.5")}, {"1", Decimal("2.5")}, {"2", "4"}}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Wczytano 3 punkty z pliku pomiary.csv.\nPominięte wiersze: 1, 4."));
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].request.filter.contains(QStringLiteral("*.csv")));
}

TEST_F(GridCommandsTest, ADroppedFileLoadsAsAColumnFileOrAsAPointFile) {
    // Tab-separated columns under a heading load as columns.
    Drop(dir.Write("columns.txt", "x\ty\n1\t10\n2\t20\n3\t30\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "10"}, {"2", "20"}, {"3", "30"}}));
    EXPECT_TRUE(dialogs.messages.empty());  // a dropped file opens without a report

    // One value a line: the specified layout in force (series).
    settings->SetSeriesLayout(true);
    dialogs.messages.clear();
    // One value a line loads as a point file; series layout gives x 1 and 2 and y 5 and 6.
    Drop(dir.Write("points.txt", "1\r\n2\r\n5\r\n6\r\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "5"}, {"2", "6"}}));
    EXPECT_TRUE(dialogs.messages.empty());

    // OpenFile called directly takes a comma-separated file with decimal points as columns.
    form->OpenFile(QString::fromStdString(dir.Write("more.csv", "x,y\n1.5,2\n3,4\n")));
    EXPECT_EQ(GridPoints(), (Points{{Decimal("1.5"), "2"}, {"3", "4"}}));
}

TEST_F(GridCommandsTest, UndoAndRedoTakeBackClearLoadPasteAndTyping) {
    const Points points{{"1", "2"}, {"3", "4"}, {"5", "6"}};
    SetPoints(points);

    Action("clearPointsAction")->trigger();
    EXPECT_EQ(Cell(1, 1), "");
    // Ctrl+Z restores the points, and the header cell X is checked to be intact.
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GridPoints(), points);
    EXPECT_EQ(Cell(0, 1), "X");
    QTest::keyClick(Grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 1), "");
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing more to redo
    // The undo after the empty redo request returns to the points, so that request changed
    // nothing.
    Action("undoAction")->trigger();
    EXPECT_EQ(GridPoints(), points);

    // A load of another count, taken back with its count.
    settings->SetSeriesLayout(false);
    Answer(dir.Write("two.txt", "7\r\n8\r\n9\r\n10\r\n"));
    Action("loadPointsAction")->trigger();
    EXPECT_EQ(PointCount(), 2);
    // Undoing a load restores the count as well as the cells.
    Action("undoAction")->trigger();
    EXPECT_EQ(PointCount(), 3);
    EXPECT_EQ(GridPoints(), points);

    Paste(QStringLiteral("0\t0\n1\t1\n"));
    EXPECT_EQ(PointCount(), 2);
    Action("undoAction")->trigger();
    EXPECT_EQ(GridPoints(), points);

    // Typing into a cell.
    Grid()->setFocus();
    Grid()->SetCurrentCell(1, 1);
    QTest::keyClick(Grid(), Qt::Key_7);
    // Typing opens an editor inside the grid that takes focus; Return is sent to that editor.
    ASSERT_TRUE(Grid()->isAncestorOf(QApplication::focusWidget())) << "no cell editor";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor's text is committed after the key
    EXPECT_EQ(Cell(1, 1), "7");
    Action("undoAction")->trigger();
    EXPECT_EQ(Cell(1, 1), "1");
    Action("redoAction")->trigger();
    EXPECT_EQ(Cell(1, 1), "7");

    const QMenu* menu = Child<QMenu>(form.get(), "gridMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(Action("undoAction")));
    EXPECT_EQ(Action("undoAction")->text(), QStringLiteral("Cofnij"));
}

TEST_F(GridCommandsTest, KeysLeaveTheGridPressObliczAndOpenMenusAndFiles) {
    SetPoints({{"0", "1"}, {"1", "3"}});
    Grid()->SetCurrentCell(1, 1);
    QTest::keyClick(Grid(), Qt::Key_Tab);  // Tab stays inside
    EXPECT_TRUE(Grid()->hasFocus());
    // Ctrl+Tab leaves the grid for the next control: "chartButton" when it is enabled, otherwise
    // "computeButton".
    QTest::keyClick(Grid(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Button("chartButton")->isEnabled() ? static_cast<QWidget*>(Button("chartButton"))
                                                                                 : Button("computeButton"));
    Grid()->setFocus();
    // Ctrl+Shift+Backtab leaves the other way, to the degree bar.
    QTest::keyClick(Grid(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Bar("degreeBar"));

    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_F9), QKeyCombination(Qt::ControlModifier, Qt::Key_Return)}) {
        // The box is cleared first, so each key, F9 or Ctrl+Return, must fill it again from
        // whatever widget has focus.
        ResultBox()->clear();
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(ResultBox()->toPlainText().startsWith(QStringLiteral("Q[1](x) = "))) << keys.toCombined();
    }

    // Ctrl+O opens a load dialog and Ctrl+S a save dialog; neither has an answer queued, so both
    // are cancelled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_FALSE(dialogs.fileRequests[0].save);
    EXPECT_TRUE(dialogs.fileRequests[1].save);
    EXPECT_EQ(Action("loadPointsAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));

    // Shift+F10 opens the context menu of the focused grid or result box.
    auto* gridMenu = Child<QMenu>(form.get(), "gridMenu");
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(gridMenu->isVisible());
    gridMenu->hide();
    auto* resultMenu = Child<QMenu>(form.get(), "resultMenu");
    ResultBox()->setFocus();
    QTest::keyClick(ResultBox(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(resultMenu->isVisible());
    resultMenu->hide();
    // The menu key: the window system turns it into a keyboard menu request.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), ResultBox()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(ResultBox()->viewport(), &menuKey);
    EXPECT_TRUE(resultMenu->isVisible());
    resultMenu->hide();
}

// A control character beside a number, pasted, imported, dropped or typed
// in with a single value, is blank: the cell holds the number alone, and so
// does the saved file.
TEST_F(GridCommandsTest, AControlCharacterPastedImportedOrDroppedNeverReachesACellOrAFile) {
    // The \x01 after 1 and the \x02 before 4 are dropped; the literal is split so that the 4 is
    // not read as part of the \x02 hex escape.
    Paste(QStringLiteral("1\x01\t2\n3\t\x02") + QStringLiteral("4\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "2"}, {"3", "4"}}));

    // Control bytes 0x01 and 0x1F beside numbers, this time in an imported CSV.
    Answer(dir.Write("sterujace.csv", "x;y\r\n5\x01;6\r\n7;8\x1f\r\n"));
    Action("importColumnsAction")->trigger();
    EXPECT_EQ(GridPoints(), (Points{{"5", "6"}, {"7", "8"}}));

    Drop(dir.Write("sterujace.txt", "1\x01\t2\r\n3\t4\x1b\r\n5\t6\r\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "2"}, {"3", "4"}, {"5", "6"}}));

    Grid()->SetCurrentCell(1, 1);
    // A single pasted value with a trailing control character goes into the current cell without
    // it.
    Paste(QStringLiteral("9\x01"));
    EXPECT_EQ(Cell(1, 1), "9");

    const std::string path = dir.File("punkty.txt");
    Answer(path);
    Action("savePointsAction")->trigger();
    const std::string saved = dir.Read(path);
    // None of the control characters used above may reach the saved file, and the cell's 9 is
    // saved as a line of its own.
    EXPECT_EQ(saved.find_first_of("\x01\x02\x1b\x1f"), std::string::npos) << saved;
    EXPECT_NE(saved.find("9\r\n"), std::string::npos) << saved;
}

}  // namespace
