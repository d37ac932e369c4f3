/*
 * Tests the main window's point-file commands (load, save, clear) through MainWindowFixture, with
 * file dialogs scripted by Answer and messages gathered in dialogs.messages. A point file holds
 * one value per CR LF line: in the alternating layout x and y take turns, in the series layout all
 * x come first and then all y, and the layout setting is read again at each load or save. Each
 * test sets points with SetPoints, runs a command, then compares the file bytes, the grid cells,
 * the point count and its bar, the "chartButton" state and the one message shown.
 */
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "MainWindowFixture.h"
#include "widgets/ScrollBar.h"

namespace {

using Points = std::vector<std::pair<std::string, std::string>>;

// A file whose line k (from 1) holds the text of k.
std::string NumberedLines(int count) {
    std::string bytes;
    for (int k = 1; k <= count; ++k) bytes += std::to_string(k) + "\r\n";
    return bytes;
}

class DataFileCommandsTest : public MainWindowFixture {
protected:
    // The path is queued before the trigger so the open dialog takes it as the user's choice.
    void Load(const std::string& path) {
        Answer(path);
        Action("loadPointsAction")->trigger();
    }
    void LoadBytes(const std::string& bytes) { Load(dir.Write("in.txt", bytes)); }
    void Save(const std::string& path) {
        Answer(path);
        Action("savePointsAction")->trigger();
    }

    // Reads columns 1 to PointCount of rows 1 (x) and 2 (y); columns past the count are left out,
    // so hidden cells are checked with Cell directly.
    Points GridPoints() const {
        Points points;
        for (int col = 1; col <= PointCount(); ++col) points.emplace_back(Cell(col, 1), Cell(col, 2));
        return points;
    }

    // The one message shown, or a failure.
    ScriptedDialogs::Message OnlyMessage() const {
        // EXPECT and not ASSERT lets the caller go on; with no message an empty Message is
        // returned, so the caller's comparisons fail instead of reading past the end.
        EXPECT_EQ(dialogs.messages.size(), 1u);
        return dialogs.messages.empty() ? ScriptedDialogs::Message{} : dialogs.messages.front();
    }
};

TEST_F(DataFileCommandsTest, SaveAndLoadRoundTripInEachLayout) {
    // Decimal puts the values in the separator in force; the blanks around 6.0 and the exponent of
    // 4.25e2 are kept, so cells are saved as typed.
    const Points points{{Decimal("1.5"), "-2"}, {"3", Decimal("4.25e2")}, {"5", Decimal(" 6.0 ")}};
    for (const bool series : {true, false}) {
        SCOPED_TRACE(series ? "series" : "alternating");
        settings->SetSeriesLayout(series);
        SetPoints(points);
        const std::string path = dir.File("points.txt");
        Save(path);
        // Series: the three x, then the three y; alternating: x1, y1, x2, y2, x3, y3. Each cell's
        // text is written byte for byte.
        const std::string expected =
            series ? points[0].first + "\r\n3\r\n5\r\n-2\r\n" + points[1].second + "\r\n" + points[2].second + "\r\n"
                   : points[0].first + "\r\n-2\r\n3\r\n" + points[1].second + "\r\n5\r\n" + points[2].second + "\r\n";
        EXPECT_EQ(TempDir::Read(path), expected);

        // Five other points first: the load writes the cells of its three
        // points only and leaves the others (now hidden) as they are.
        SetPoints({{"9", "9"}, {"9", "9"}, {"9", "9"}, {"9", "9"}, {"9", "9"}});
        Load(path);
        EXPECT_EQ(PointCount(), 3);
        EXPECT_EQ(Bar("pointCountBar")->Position(), 3);
        EXPECT_EQ(GridPoints(), points);
        EXPECT_EQ(Cell(4, 1), "9");
        EXPECT_EQ(Cell(5, 2), "9");
        // The header row and column, X, Y and the point label "(3)", are still in place after the
        // load.
        EXPECT_EQ(Cell(0, 1), "X");
        EXPECT_EQ(Cell(0, 2), "Y");
        EXPECT_EQ(Cell(3, 0), "(3)");
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(DataFileCommandsTest, LoadReadsTheLayoutInForceAtEachRun) {
    // Written as alternating, read back as series: the values pair differently.
    const std::string path = dir.Write("numbers.txt", "1\r\n2\r\n3\r\n4\r\n");
    settings->SetSeriesLayout(false);
    Load(path);
    EXPECT_EQ(GridPoints(), (Points{{"1", "2"}, {"3", "4"}}));
    settings->SetSeriesLayout(true);
    Load(path);
    EXPECT_EQ(GridPoints(), (Points{{"1", "3"}, {"2", "4"}}));
}

// A cell still being edited when a command runs: its typed text is saved,
// and neither a load nor a clear is overwritten by it afterwards.
TEST_F(DataFileCommandsTest, CellBeingEditedCountsAndIsNotWrittenBackLater) {
    settings->SetSeriesLayout(true);
    SetPoints({{"1", "2"}, {"3", "4"}});
    // The window is shown and exposed so that key clicks reach the grid and open its cell editor.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    dopas::StringGrid* grid = Grid();
    const auto typeIntoFirstX = [&] {
        const std::string before = Cell(1, 1);
        grid->setFocus();
        grid->SetCurrentCell(1, 1);        // x of point 1
        QTest::keyClick(grid, Qt::Key_9);  // typing opens the cell editor
        ASSERT_EQ(Cell(1, 1), before);     // not yet committed
    };

    typeIntoFirstX();
    const std::string path = dir.File("edited.txt");
    Save(path);
    // The save takes the editor's 9, not the committed 1: in series layout the x are 9 and 3, then
    // the y are 2 and 4.
    EXPECT_EQ(TempDir::Read(path), "9\r\n3\r\n2\r\n4\r\n");

    typeIntoFirstX();
    Load(dir.Write("in.txt", "5\r\n6\r\n7\r\n8\r\n"));
    // Committing the leftover editor after the load must not write 9 back into point 1.
    grid->CommitEdit();
    EXPECT_EQ(GridPoints(), (Points{{"5", "7"}, {"6", "8"}}));

    typeIntoFirstX();
    Action("clearPointsAction")->trigger();
    // The same for a clear: the late commit leaves the emptied cells empty.
    grid->CommitEdit();
    EXPECT_EQ(GridPoints(), (Points{{"", ""}, {"", ""}}));
}

TEST_F(DataFileCommandsTest, ChartButtonStaysOnlyWhenThePointCountStays) {
    SetPoints({{"1", "2"}, {"3", "4"}, {"5", "6"}});
    Button("chartButton")->setEnabled(true);
    // Six lines are three points, the count already shown, so "chartButton" stays enabled.
    LoadBytes(NumberedLines(6));
    EXPECT_TRUE(Button("chartButton")->isEnabled());
    EXPECT_EQ(PointCount(), 3);

    // Eight lines are four points, a new count, which disables "chartButton" and updates the count
    // label.
    LoadBytes(NumberedLines(8));
    EXPECT_FALSE(Button("chartButton")->isEnabled());
    EXPECT_EQ(PointCount(), 4);
    EXPECT_EQ(Label("pointCountLabel")->text(), "4");
}

TEST_F(DataFileCommandsTest, ClearThenSaveThenLoadGivesZeros) {
    SetPoints({{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}});
    // SetCount(3) hides the fourth point without emptying it, so the check below can show the
    // clear reaches hidden columns as well.
    Model()->SetCount(3);
    Button("chartButton")->setEnabled(true);
    Action("clearPointsAction")->trigger();
    EXPECT_EQ(Cell(0, 1), "X");
    EXPECT_EQ(Cell(0, 2), "Y");
    EXPECT_EQ(Cell(2, 0), "(2)");
    EXPECT_EQ(GridPoints(), (Points{{"", ""}, {"", ""}, {"", ""}}));
    EXPECT_EQ(PointCount(), 3);
    // The clear keeps the count and leaves "chartButton" as it was.
    EXPECT_TRUE(Button("chartButton")->isEnabled());
    // The hidden fourth column was emptied as well.
    Model()->SetCount(4);
    EXPECT_EQ(Cell(4, 1), "");
    EXPECT_EQ(Cell(4, 2), "");

    const std::string path = dir.File("empty.txt");
    Save(path);
    // Four points now, each with empty x and y, give eight empty lines.
    EXPECT_EQ(TempDir::Read(path), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    Load(path);
    EXPECT_EQ(GridPoints(), (Points{{"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}}));
    EXPECT_EQ(OnlyMessage().text,
              QStringLiteral("8 wartości z pliku nie było liczbami i zostało zastąpionych przez 0.\n"
                             "Pierwsza z nich jest w wierszu 1 pliku."));
}

TEST_F(DataFileCommandsTest, FileOfFewerThanFourLinesIsRefusedAndChangesNothing) {
    using namespace std::string_literals;
    for (const std::string& bytes : {""s, "1\r\n"s, "1\r\n2\r\n3\r\n"s, "1\n2\n3\n\0\n5\n"s}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const Points points{{"a", "b"}, {"c", "d"}, {"e", "f"}};
        SetPoints(points);
        Button("chartButton")->setEnabled(true);
        // Cleared on each pass so OnlyMessage sees this load's message alone.
        dialogs.messages.clear();
        LoadBytes(bytes);
        const ScriptedDialogs::Message message = OnlyMessage();
        EXPECT_EQ(message.text, QStringLiteral("Plik zawiera za mało wartości dla dwóch punktów: potrzebne są "
                                               "co najmniej 4 wiersze."));
        EXPECT_EQ(message.caption, "Dopasowik");
        EXPECT_EQ(message.icon, dopas::MsgIcon::Warning);
        EXPECT_EQ(PointCount(), 3);
        EXPECT_EQ(GridPoints(), points);
        EXPECT_TRUE(Button("chartButton")->isEnabled());
    }
}

TEST_F(DataFileCommandsTest, LongFileLoadsItsFirstThousandPointsAndSaysSo) {
    const std::string path = dir.Write("long.txt", NumberedLines(2501));
    const struct {
        bool series;
        Points first, last;
    } cases[] = {
        {true, {{"1", "1251"}}, {{"1000", "2250"}}},
        {false, {{"1", "2"}}, {{"1999", "2000"}}},
    };
    for (const auto& c : cases) {
        settings->SetSeriesLayout(c.series);
        dialogs.messages.clear();
        Load(path);
        ASSERT_EQ(PointCount(), 1000);
        // Points(1, {...}) is a vector of one pair, compared with the one-pair first and last of
        // the case.
        EXPECT_EQ(Points(1, {Cell(1, 1), Cell(1, 2)}), c.first);
        EXPECT_EQ(Points(1, {Cell(1000, 1), Cell(1000, 2)}), c.last);
        const ScriptedDialogs::Message message = OnlyMessage();
        EXPECT_EQ(message.text, QStringLiteral("Plik zawiera 1250 punktów. Wczytano tylko pierwsze 1000."));
        EXPECT_EQ(message.caption, "Dopasowik");
        EXPECT_EQ(message.icon, dopas::MsgIcon::Information);
    }

    // 2000 lines are 1000 points: loaded whole, nothing to say.
    dialogs.messages.clear();
    LoadBytes(NumberedLines(2000));
    EXPECT_EQ(PointCount(), 1000);
    EXPECT_EQ(Cell(1000, 2), "2000");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DataFileCommandsTest, ReplacedValuesAreCountedWithTheLineOfTheFirst) {
    // The separator the system does not use, so 1.5 or 1,5 written with it is not a number here.
    const char other = dopas::SystemDecimalSeparator() == '.' ? ',' : '.';
    const std::string otherDecimal = std::string("1") + other + "5";
    // Each case gives the layout, the file bytes, the points expected and the message, or nullptr
    // when none may appear. The wording differs for 1, for 2 to 4 and for 5 or more: the single
    // case names its line in brackets, the others name the first line on a new line.
    const struct {
        const char* what;
        bool series;
        std::string bytes;
        Points points;
        const char* message;  // nullptr: none
    } cases[] = {
        {"all numbers", false, "1\r\n2\r\n3\r\n4\r\n", {{"1", "2"}, {"3", "4"}}, nullptr},
        {"beyond the double range is still a number", false, "1E400\r\n2\r\n3\r\n-1e999\r\n",
         {{"1E400", "2"}, {"3", "-1e999"}}, nullptr},
        {"one", false, "1\r\n2\r\nabc\r\n4\r\n", {{"1", "2"}, {"0", "4"}},
         "1 wartość z pliku nie była liczbą i została zastąpiona przez 0 (wiersz 3 pliku)."},
        {"two", false, "1\r\n\r\nx\r\n4\r\n", {{"1", "0"}, {"0", "4"}},
         "2 wartości z pliku nie były liczbami i zostały zastąpione przez 0.\nPierwsza z nich jest w wierszu 2 pliku."},
        {"five", false, "1\r\na\r\nb\r\nc\r\nd\r\ne\r\n", {{"1", "0"}, {"0", "0"}, {"0", "0"}},
         "5 wartości z pliku nie było liczbami i zostało zastąpionych przez 0.\nPierwsza z nich jest w wierszu 2 pliku."},
        {"the other decimal separator", false, otherDecimal + "\r\n2\r\n3\r\n" + otherDecimal + "\r\n",
         {{"0", "2"}, {"3", "0"}},
         "2 wartości z pliku nie były liczbami i zostały zastąpione przez 0.\nPierwsza z nich jest w wierszu 1 pliku."},
        // Series layout, 7 lines: the y values start at line 4, line 7 is unread.
        {"series, odd line count", true, "1\r\n2\r\n3\r\nq\r\n5\r\n6\r\nz\r\n", {{"1", "0"}, {"2", "5"}, {"3", "6"}},
         "1 wartość z pliku nie była liczbą i została zastąpiona przez 0 (wiersz 4 pliku)."},
        // Two empty lines at the end add a point and shift the y values.
        {"series, two empty lines at the end", true, "1\r\n3\r\n5\r\n2\r\n4\r\n6\r\n\r\n\r\n",
         {{"1", "4"}, {"3", "6"}, {"5", "0"}, {"2", "0"}},
         "2 wartości z pliku nie były liczbami i zostały zastąpione przez 0.\nPierwsza z nich jest w wierszu 7 pliku."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings->SetSeriesLayout(c.series);
        dialogs.messages.clear();
        LoadBytes(c.bytes);
        EXPECT_EQ(GridPoints(), c.points);
        // A case without a message must show none at all.
        if (!c.message) {
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        const ScriptedDialogs::Message message = OnlyMessage();
        EXPECT_EQ(message.text, QString::fromUtf8(c.message));
        EXPECT_EQ(message.caption, "Dopasowik");
        EXPECT_EQ(message.icon, dopas::MsgIcon::Information);
    }
}

TEST_F(DataFileCommandsTest, CancelledDialogsChangeNothing) {
    const Points points{{"a", "b"}, {"c", "d"}};
    SetPoints(points);
    // Neither dialog has an answer queued, so both are cancelled.
    Action("loadPointsAction")->trigger();
    Action("savePointsAction")->trigger();
    EXPECT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(GridPoints(), points);
    EXPECT_TRUE(dialogs.messages.empty());
    // The directory holds a single entry, the settings file, so the cancelled save created no
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("")), {}), 1);  // dopas.ini
}

TEST_F(DataFileCommandsTest, UnreadableFileIsReportedAndChangesNothing) {
    const Points points{{"a", "b"}, {"c", "d"}, {"e", "f"}};
    SetPoints(points);
    Button("chartButton")->setEnabled(true);
    const std::string missing = dir.File("missing.txt");
    Load(missing);
    const ScriptedDialogs::Message message = OnlyMessage();
    // The text ends with strerror(ENOENT) and a full stop, so it follows the C library's wording
    // for a missing file.
    EXPECT_EQ(message.text.toStdString(), "Cannot open file \"" + missing + "\". " + std::strerror(ENOENT) + ".");
    EXPECT_EQ(message.icon, dopas::MsgIcon::Error);
    EXPECT_EQ(message.caption, "Dopasowik");
    EXPECT_EQ(PointCount(), 3);
    EXPECT_EQ(GridPoints(), points);
    EXPECT_TRUE(Button("chartButton")->isEnabled());
}

}  // namespace
