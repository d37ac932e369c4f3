#pragma once
// The point table's grid: a view of a table model whose rows and columns
// are the data cells, with the model's headings as a fixed heading row
// (above the columns) and column (before the rows), so both stay in place
// while the data cells scroll. The texts live in the model: the view keeps
// none of its own.
//
// Cells are addressed in grid coordinates: column and row from 1 for the
// data cells, the headings being column 0 and row 0. Tab and Shift+Tab move
// through the data cells row by row and wrap around, so they never leave
// the grid. A cell never holds a line break or a tab: the cell editor
// refuses them.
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

class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // The text of a data cell shown, or of a heading (row 0 or column 0).
    QString Cell(int col, int row) const;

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

    // Selects every data cell.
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

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void FocusMoved(QWidget* from, QWidget* to);
    bool Owns(const QWidget* widget) const;

    // Focus changes of the whole application, watched while the grid lives.
    QMetaObject::Connection focusWatch_;
};

}  // namespace dopas
