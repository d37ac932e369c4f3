#include "widgets/StringGrid.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/TestApplication.h"

namespace {

// A grid over a table of two rows and three columns, headed "(1)" to "(3)"
// and "X" and "Y", beside another control.
class StringGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        cells.setHorizontalHeaderLabels({QStringLiteral("(1)"), QStringLiteral("(2)"), QStringLiteral("(3)")});
        cells.setVerticalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y")});
        auto* layout = new QVBoxLayout(&window);
        grid = new dopas::StringGrid(&window);
        grid->setModel(&cells);
        other = new QPushButton(QStringLiteral("other"), &window);
        layout->addWidget(grid);
        layout->addWidget(other);
    }

    // Puts a text into a cell by grid column and row.
    void SetCell(int col, int row, const QString& text) { cells.setData(cells.index(row - 1, col - 1), text); }

    // The text the view shows in a data cell, by the view's row and column.
    QString Shown(int row, int col) const { return grid->model()->index(row, col).data().toString(); }
    int CurrentRow() const { return grid->currentIndex().row(); }
    int CurrentColumn() const { return grid->currentIndex().column(); }
    void SetCurrent(int row, int col) { grid->setCurrentIndex(grid->model()->index(row, col)); }

    // A cell editor has the focus.
    bool Editing() const { return grid->isAncestorOf(QApplication::focusWidget()); }

    // Shows the window and opens the editor of the first cell by F2; null
    // when no editor opened.
    QLineEdit* OpenEditorOfFirstCell() {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
        grid->setFocus();
        SetCurrent(0, 0);
        QTest::keyClick(grid, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

    QApplication& app = TestApplication();  // before any widget
    QStandardItemModel cells{2, 3};
    QWidget window;
    dopas::StringGrid* grid = nullptr;
    QPushButton* other = nullptr;
};

TEST_F(StringGridTest, CellsAreReadInGridCoordinatesHeadingsIncluded) {
    SetCell(3, 2, QStringLiteral("abc"));
    EXPECT_EQ(grid->Cell(3, 2), QStringLiteral("abc"));
    EXPECT_EQ(grid->Cell(0, 1), QStringLiteral("X"));
    EXPECT_EQ(grid->Cell(0, 2), QStringLiteral("Y"));
    EXPECT_EQ(grid->Cell(2, 0), QStringLiteral("(2)"));
    EXPECT_EQ(grid->Cell(0, 0), QString());
}

TEST_F(StringGridTest, TypedTextIsStoredAndCommitEditTakesACellStillBeingEdited) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setFocus();
    SetCurrent(1, 0);  // the y cell of point 0: grid cell (1, 2)
    QTest::keyClick(grid, Qt::Key_4);  // typing opens the cell editor
    ASSERT_TRUE(Editing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(",5"));
    EXPECT_EQ(grid->Cell(1, 2), QString());
    grid->CommitEdit();
    EXPECT_EQ(grid->Cell(1, 2), QStringLiteral("4,5"));
    EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr);  // the editor is closed
    grid->CommitEdit();  // nothing being edited: nothing changes
    EXPECT_EQ(grid->Cell(1, 2), QStringLiteral("4,5"));
}

TEST_F(StringGridTest, TabAndShiftTabWrapThroughTheDataCellsAndNeverLeave) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setFocus();
    SetCurrent(1, 2);  // the last cell (3, 2)
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(CurrentColumn(), 0);
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Tab);  // from the end of row 1 to the start of row 2
    EXPECT_EQ(CurrentRow(), 1);
    EXPECT_EQ(CurrentColumn(), 0);
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(CurrentColumn(), 2);
    SetCurrent(0, 0);
    QTest::keyClick(grid, Qt::Key_Backtab);
    EXPECT_EQ(CurrentRow(), 1);
    EXPECT_EQ(CurrentColumn(), 2);
    EXPECT_TRUE(grid->hasFocus());

    // Tab inside an open editor commits the text and goes on in the same way.
    QTest::keyClicks(grid, QStringLiteral("7"));
    ASSERT_TRUE(Editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->Cell(3, 2), QStringLiteral("7"));
    EXPECT_EQ(CurrentRow(), 0);
    EXPECT_EQ(CurrentColumn(), 0);
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || grid->hasFocus());
}

TEST_F(StringGridTest, ExitedOnlyWhenFocusGoesToAnotherControlOfTheWindow) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int exits = 0;
    QObject::connect(grid, &dopas::StringGrid::Exited, [&] { ++exits; });
    grid->setFocus();
    SetCurrent(0, 0);
    QTest::keyClicks(grid, QStringLiteral("1"));  // focus goes into the cell editor: no exit
    EXPECT_EQ(exits, 0);
    QWidget dialog;  // another window taking the focus: no exit
    dialog.show();
    dialog.activateWindow();
    dialog.setFocus();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(exits, 0);
    dialog.close();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    other->setFocus();
    EXPECT_EQ(exits, 1);
}

TEST_F(StringGridTest, ClearSelectionRectRemovesTheHighlightButKeepsTexts) {
    SetCell(1, 1, QStringLiteral("3"));
    SetCurrent(0, 0);
    grid->SelectCells(1, 1, 3, 2);
    ASSERT_TRUE(grid->HasSelection());
    grid->ClearSelectionRect();
    EXPECT_FALSE(grid->HasSelection());
    EXPECT_FALSE(grid->currentIndex().isValid());
    EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("3"));
}

TEST_F(StringGridTest, EveryPartOfTheGridAsksForTheGridsMenu) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::vector<QPoint> asked;
    QObject::connect(grid, &dopas::StringGrid::ContextMenuRequested, [&](QPoint at) { asked.push_back(at); });
    const auto rightClick = [](QWidget* part, QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, part->mapToGlobal(at));
        QApplication::sendEvent(part, &event);
    };
    rightClick(grid->viewport(), QPoint(10, 10));
    rightClick(grid->horizontalHeader(), QPoint(10, 5));  // "(1)"
    rightClick(grid->verticalHeader(), QPoint(10, 5));    // "X"
    // The corner: whatever the mouse finds there.
    const QWidget* corner = grid->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    const QPoint cornerPoint = corner->geometry().center();
    QWidget* under = grid->childAt(cornerPoint);
    QWidget* target = under ? under : grid;
    rightClick(target, target->mapFrom(grid, cornerPoint));
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[1], grid->horizontalHeader()->mapToGlobal(QPoint(10, 5)));
    EXPECT_EQ(asked[3], grid->mapToGlobal(cornerPoint));
}

TEST_F(StringGridTest, TheCellEditorRefusesLineBreaksAndTabs) {
    QLineEdit* editor = OpenEditorOfFirstCell();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("1,5"));
    for (const QString& pasted : {QStringLiteral("2\n3"), QStringLiteral("4\r\n"), QStringLiteral("5\t6")}) {
        QGuiApplication::clipboard()->setText(pasted);
        editor->paste();
        editor->insert(pasted);
    }
    grid->CommitEdit();
    EXPECT_EQ(grid->Cell(1, 1), QStringLiteral("1,5"));
}

// A second click on the current cell, then typing at once: the text goes
// into that cell and nowhere else, however late an editor would open.
TEST_F(StringGridTest, TypingAfterASecondClickEditsExactlyThatCell) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int col = 1; col <= 3; ++col) {
        SetCell(col, 1, QString::number(col));
        SetCell(col, 2, QString::number(90 - col));
    }
    const int pause = QApplication::doubleClickInterval() + 200;
    for (const int col : {3, 2}) {
        SCOPED_TRACE(col);
        const QPoint cell = grid->visualRect(grid->model()->index(0, col - 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::qWait(pause);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        QTest::qWait(pause);  // the user is still typing when an editor opened late would come
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
        EXPECT_EQ(grid->Cell(col, 1), QStringLiteral("71"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "an editor is left open";
        for (int other = 1; other <= 3; ++other) {
            if (other != col) {
                EXPECT_EQ(grid->Cell(other, 1), QString::number(other));
            }
            EXPECT_EQ(grid->Cell(other, 2), QString::number(90 - other));
        }
        SetCell(col, 1, QString::number(col));
    }
}

TEST_F(StringGridTest, CtrlAAndTheCornerSelectEveryDataCell) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const int all = 2 * cells.columnCount();
    grid->setFocus();
    SetCurrent(0, 1);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), all);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);  // no editor took the keys

    grid->ClearSelectionRect();
    auto* corner = grid->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    other->setFocus();
    QTest::mouseClick(corner, Qt::LeftButton);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), all);
    EXPECT_TRUE(grid->hasFocus());  // the keys (Ctrl+C) act on that selection
}

TEST_F(StringGridTest, TheCellEditorTakesAtMostTheLongestCellText) {
    QLineEdit* editor = OpenEditorOfFirstCell();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), dopas::StringGrid::kMaxCellLength);
    editor->insert(QString(5000, QLatin1Char('7')));
    grid->CommitEdit();
    EXPECT_EQ(grid->Cell(1, 1).size(), dopas::StringGrid::kMaxCellLength);
}

// ~QWidget moves the focus away from a focused grid after ~StringGrid has
// run: by then the grid must no longer be told of focus changes (its
// handler would run on an object that is no StringGrid any more).
TEST_F(StringGridTest, AGridDestroyedWithTheFocusHearsNoMoreFocusChanges) {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    bool seen = false;
    bool stillListening = false;
    const QObject* dying = grid;
    const auto watch = QObject::connect(qApp, &QApplication::focusChanged, &window, [&](QWidget* from, QWidget*) {
        if (from != dying) return;
        seen = true;
        stillListening = QObject::disconnect(qApp, &QApplication::focusChanged, from, nullptr);
    });
    delete grid;
    grid = nullptr;
    QObject::disconnect(watch);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(stillListening);
}

}  // namespace
