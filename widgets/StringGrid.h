#pragma once
// The point table's grid: a fixed heading row and column, in-place editing,
// and one text per cell kept independently of how many columns are shown
// (lowering the column count hides columns but keeps their texts).
//
// Cells are addressed as (column, row) with the fixed heading column 0 and
// the fixed heading row 0 included. The texts live in the grid's own model;
// the heading row is the view's horizontal header and the heading column
// its vertical header, so both stay in place while the data cells scroll.
// Tab and Shift+Tab move through the data cells row by row and wrap around,
// so they never leave the grid. A cell never holds a line break or a tab:
// the cell editor refuses them.
//
// Typing edits the current cell, as in a spreadsheet: a key opens its
// editor with that key's text. A click on the current cell opens no editor
// of its own (a double click or F2 does), so no editor opened late can take
// keys meant for another. Ctrl+A and the corner select every data cell.

#include <QPoint>
#include <QString>
#include <QTableView>

#include "platform/NumberText.h"

namespace dopas {

class CellModel;

class StringGrid : public QTableView {
    Q_OBJECT
public:
    StringGrid(int rowCount, QWidget* parent = nullptr);
    ~StringGrid() override;

    // Number of columns shown, the fixed heading column included.
    int ColCount() const;
    void SetColCount(int count);

    // Text of a cell by column and row; cells of hidden columns keep theirs.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    // Empties every cell of one row, hidden columns and the heading cell included.
    void ClearRow(int row);

    // The current data cell, in grid coordinates (column and row from 1),
    // or (-1, -1) when there is none.
    int CurrentCol() const;
    int CurrentRow() const;
    void SetCurrentCell(int col, int row);
    // Selects the data cells of the rectangle (grid coordinates, inclusive).
    void SelectCells(int left, int top, int right, int bottom);
    // Makes a data cell current, selects it alone and scrolls it into view.
    void ShowCell(int col, int row);
    bool HasSelection() const;

    // Commits a cell still being edited, so its new text counts.
    void CommitEdit();
    // Removes the highlight of the selection (selection rectangle -1,-1,-1,-1).
    void ClearSelectionRect();

    // Selects every data cell of the columns shown.
    void selectAll() override;

    // The longest text a cell takes, typed or pasted.
    static constexpr int kMaxCellLength = static_cast<int>(kMaxNumberText);
    static constexpr int kColumnWidth = 50;
    static constexpr int kRowHeight = 24;

signals:
    // Focus went to another control of the window (not to a menu or dialog).
    void Exited();
    // A context menu is asked for anywhere on the grid, headings and corner
    // included (right button or the menu key), at this point of the screen.
    void ContextMenuRequested(QPoint globalPos);
    // The user changed a cell's text in its editor.
    void CellEdited(int col, int row, const QString& before, const QString& after);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void FocusMoved(QWidget* from, QWidget* to);
    bool Owns(const QWidget* widget) const;

    int rowCount_;
    CellModel* cells_;
    // Focus changes of the whole application, watched while the grid lives.
    QMetaObject::Connection focusWatch_;
};

}  // namespace dopas
