#include "platform/gui/TStringGrid.h"

#include <QApplication>
#include <QHeaderView>

namespace dopas {

TStringGrid::TStringGrid(int rowCount, QWidget* parent) : QTableWidget(parent), rowCount_(rowCount) {
    setRowCount(rowCount - 1);
    setColumnCount(0);
    // A single sunken border, two pixels wide.
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(2);
    setShowGrid(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);

    QHeaderView* columnHeadings = horizontalHeader();
    columnHeadings->setSectionResizeMode(QHeaderView::Fixed);
    columnHeadings->setMinimumSectionSize(1);
    columnHeadings->setDefaultSectionSize(kColumnWidth);
    columnHeadings->setFixedHeight(kRowHeight);
    columnHeadings->setSectionsClickable(false);
    columnHeadings->setHighlightSections(false);
    columnHeadings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView* rowHeadings = verticalHeader();
    rowHeadings->setSectionResizeMode(QHeaderView::Fixed);
    rowHeadings->setMinimumSectionSize(1);
    rowHeadings->setDefaultSectionSize(kRowHeight);
    rowHeadings->setFixedWidth(kColumnWidth);
    rowHeadings->setSectionsClickable(false);
    rowHeadings->setHighlightSections(false);
    rowHeadings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(this, &QTableWidget::itemChanged, this, &TStringGrid::StoreEdited);
    connect(qApp, &QApplication::focusChanged, this, &TStringGrid::FocusMoved);
}

int TStringGrid::ColCount() const { return columnCount() + 1; }

void TStringGrid::SetColCount(int count) {
    const int shownBefore = columnCount();
    setColumnCount(count - 1);
    for (int col = shownBefore + 1; col < count; ++col)
        for (int row = 0; row < rowCount_; ++row) ShowCell(col, row);
}

QString TStringGrid::Cell(int col, int row) const {
    const auto found = texts_.find({col, row});
    return found == texts_.end() ? QString() : found->second;
}

void TStringGrid::SetCell(int col, int row, const QString& text) {
    if (text.isEmpty())
        texts_.erase({col, row});
    else
        texts_[{col, row}] = text;
    ShowCell(col, row);
}

void TStringGrid::ClearRow(int row) {
    std::erase_if(texts_, [row](const auto& entry) { return entry.first.second == row; });
    for (int col = 0; col < ColCount(); ++col) ShowCell(col, row);
}

void TStringGrid::CommitEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TStringGrid::ClearSelectionRect() {
    clearSelection();
    setCurrentIndex(QModelIndex());
}

// Shows the stored text of a cell in the table when its column is shown:
// data cells as table items, row 0 and column 0 as heading sections.
void TStringGrid::ShowCell(int col, int row) {
    if (col >= ColCount() || row >= rowCount_ || (col == 0 && row == 0)) return;
    const QString text = Cell(col, row);
    if (row == 0 || col == 0) {
        const int section = row == 0 ? col - 1 : row - 1;
        QTableWidgetItem* heading = row == 0 ? horizontalHeaderItem(section) : verticalHeaderItem(section);
        if (heading) {
            heading->setText(text);
        } else {
            heading = new QTableWidgetItem(text);
            if (row == 0) setHorizontalHeaderItem(section, heading);
            else setVerticalHeaderItem(section, heading);
        }
        return;
    }
    QTableWidgetItem* cellItem = item(row - 1, col - 1);
    if (cellItem)
        cellItem->setText(text);
    else if (!text.isEmpty())
        setItem(row - 1, col - 1, new QTableWidgetItem(text));
}

void TStringGrid::StoreEdited(QTableWidgetItem* edited) {
    const int col = edited->column() + 1;
    const int row = edited->row() + 1;
    const QString text = edited->text();
    if (text.isEmpty())
        texts_.erase({col, row});
    else
        texts_[{col, row}] = text;
}

// Tab goes to the next data cell to the right, from the last column to the
// first data cell of the next row, and from the last row back to the first;
// Shift+Tab goes the other way.
QModelIndex TStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (cursorAction != MoveNext && cursorAction != MovePrevious)
        return QTableWidget::moveCursor(cursorAction, modifiers);
    const int rows = rowCount();
    const int cols = columnCount();
    if (rows == 0 || cols == 0) return QModelIndex();
    const QModelIndex current = currentIndex();
    int cell = current.isValid() ? current.row() * cols + current.column() : -1;
    if (cursorAction == MoveNext)
        cell = (cell + 1) % (rows * cols);
    else
        cell = cell <= 0 ? rows * cols - 1 : cell - 1;
    return model()->index(cell / cols, cell % cols, rootIndex());
}

bool TStringGrid::Owns(const QWidget* widget) const { return widget && (widget == this || isAncestorOf(widget)); }

// Leaving the grid for another control of the same window is an exit; focus
// taken by a context menu or another window (a dialog) is not, and neither
// is focus moving between the grid and its cell editor.
void TStringGrid::FocusMoved(QWidget* from, QWidget* to) {
    if (Owns(from) && to && !Owns(to) && to->window() == window()) emit Exited();
}

}  // namespace dopas
