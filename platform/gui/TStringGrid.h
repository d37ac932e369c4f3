#pragma once
// The point table's grid: a fixed heading row and column, in-place editing,
// and one text per cell kept independently of how many columns are shown
// (lowering the column count hides columns but keeps their texts).
//
// Cells are addressed as (column, row) with the fixed heading column 0 and
// the fixed heading row 0 included. The heading row is the table's
// horizontal header and the heading column its vertical header, so both
// stay in place while the data cells scroll. Tab and Shift+Tab move through
// the data cells row by row and wrap around, so they never leave the grid.

#include <QString>
#include <QTableWidget>
#include <map>
#include <utility>

namespace dopas {

class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(int rowCount, QWidget* parent = nullptr);

    // Number of columns shown, the fixed heading column included.
    int ColCount() const;
    void SetColCount(int count);

    // Text of a cell by column and row; cells of hidden columns keep theirs.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    // Empties every cell of one row, hidden columns and the heading cell included.
    void ClearRow(int row);

    // Commits a cell still being edited, so its new text counts.
    void CommitEdit();
    // Removes the highlight of the selection (selection rectangle -1,-1,-1,-1).
    void ClearSelectionRect();

    static constexpr int kColumnWidth = 50;
    static constexpr int kRowHeight = 24;

signals:
    // Focus went to another control of the window (not to a menu or dialog).
    void Exited();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void ShowCell(int col, int row);
    void StoreEdited(QTableWidgetItem* item);
    void FocusMoved(QWidget* from, QWidget* to);
    bool Owns(const QWidget* widget) const;

    int rowCount_;
    std::map<std::pair<int, int>, QString> texts_;  // (column, row) -> text
};

}  // namespace dopas
