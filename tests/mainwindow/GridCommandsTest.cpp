// The grid's spreadsheet workflow through the real window: paste, copy,
// import, drop, keys and undo.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "MainWindowFixture.h"

namespace {

using Points = std::vector<std::pair<std::string, std::string>>;

class GridCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        Grid()->setFocus();
    }

    void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    }

    Points GridPoints() const {
        Points points;
        for (int col = 1; col <= PointCount(); ++col) points.emplace_back(Cell(col, 1), Cell(col, 2));
        return points;
    }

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
    const Case cases[] = {
        {"decimal commas, a heading", QStringLiteral("x\ty\n0,5\t1\n1\t2,25\n2\t-3e2\n")},
        {"decimal points", QStringLiteral("0.5\t1\r\n1\t2.25\r\n2\t-3e2\r\n")},
        {"two rows", QStringLiteral("x\t0,5\t1\t2\ny\t1\t2,25\t-3e2\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPoints({{"9", "9"}, {"9", "9"}});
        Button("chartButton")->setEnabled(true);
        Paste(c.clipboard);
        EXPECT_EQ(PointCount(), 3);
        EXPECT_EQ(Bar("pointCountBar")->Position(), 3);
        EXPECT_EQ(GridPoints(), (Points{{Decimal("0.5"), "1"}, {"1", Decimal("2.25")}, {"2", "-3e2"}}));
        EXPECT_FALSE(Button("chartButton")->isEnabled());
    }
    // A text that is no number is pasted as it is, and "Oblicz" reports it.
    Paste(QStringLiteral("1\tabc\n2\t3\n"));
    EXPECT_EQ(Cell(1, 2), "abc");
    Compute();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Nieprawidlowa liczba w polu wspolczynnikow Y"));
}

TEST_F(GridCommandsTest, OneValueGoesIntoTheCurrentCellAndTooManyPointsAreCut) {
    SetPoints({{"1", "2"}, {"3", "4"}});
    Grid()->SetCurrentCell(2, 1);
    Paste(QStringLiteral("7.5\n"));
    EXPECT_EQ(Cell(2, 1), Decimal("7.5"));
    EXPECT_EQ(PointCount(), 2);

    QString many;
    for (int i = 0; i < 1005; ++i) many += QStringLiteral("%1\t%2\n").arg(i).arg(2 * i);
    Paste(many);
    EXPECT_EQ(PointCount(), 1000);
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
    Paste(QGuiApplication::clipboard()->text());
    EXPECT_EQ(GridPoints(), points);

    // A selection: the x and y of points 2 and 3; one row alone gives one value a line.
    Grid()->SelectCells(2, 1, 3, 2);
    Action("copyPointsAction")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString("3\t" + points[1].second + "\n5\t6\n"));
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
    Drop(dir.Write("columns.txt", "x\ty\n1\t10\n2\t20\n3\t30\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "10"}, {"2", "20"}, {"3", "30"}}));
    EXPECT_TRUE(dialogs.messages.empty());  // a dropped file opens without a report

    // One value a line: the specified layout in force (series).
    settings->SetSeriesLayout(true);
    dialogs.messages.clear();
    Drop(dir.Write("points.txt", "1\r\n2\r\n5\r\n6\r\n"));
    EXPECT_EQ(GridPoints(), (Points{{"1", "5"}, {"2", "6"}}));
    EXPECT_TRUE(dialogs.messages.empty());

    form->OpenFile(QString::fromStdString(dir.Write("more.csv", "x,y\n1.5,2\n3,4\n")));
    EXPECT_EQ(GridPoints(), (Points{{Decimal("1.5"), "2"}, {"3", "4"}}));
}

TEST_F(GridCommandsTest, UndoAndRedoTakeBackClearLoadPasteAndTyping) {
    const Points points{{"1", "2"}, {"3", "4"}, {"5", "6"}};
    SetPoints(points);

    Action("clearPointsAction")->trigger();
    EXPECT_EQ(Cell(1, 1), "");
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(GridPoints(), points);
    EXPECT_EQ(Cell(0, 1), "X");
    QTest::keyClick(Grid(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Cell(1, 1), "");
    QTest::keyClick(Grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing more to redo
    Action("undoAction")->trigger();
    EXPECT_EQ(GridPoints(), points);

    // A load of another count, taken back with its count.
    settings->SetSeriesLayout(false);
    Answer(dir.Write("two.txt", "7\r\n8\r\n9\r\n10\r\n"));
    Action("loadPointsAction")->trigger();
    EXPECT_EQ(PointCount(), 2);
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
    QTest::keyClick(Grid(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Button("chartButton")->isEnabled() ? static_cast<QWidget*>(Button("chartButton"))
                                                                                 : Button("computeButton"));
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Bar("degreeBar"));

    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_F9), QKeyCombination(Qt::ControlModifier, Qt::Key_Return)}) {
        ResultBox()->clear();
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(ResultBox()->toPlainText().startsWith(QStringLiteral("Q[1](x) = "))) << keys.toCombined();
    }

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

}  // namespace
