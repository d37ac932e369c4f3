#include "widgets/StringGrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <functional>
#include <map>
#include <utility>

namespace dopas {

// The texts of all cells, shown and hidden, with the view's columns 1..N
// of the grid as model columns 0..N-1 and rows 1.. as model rows 0..; row 0
// and column 0 of the grid are the header sections.
class CellModel : public QAbstractTableModel {
public:
    CellModel(int rowCount, QObject* parent) : QAbstractTableModel(parent), rowCount_(rowCount) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rowCount_ - 1; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return Text(index.column() + 1, index.row() + 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::DisplayRole)
            return orientation == Qt::Horizontal ? Text(section + 1, 0) : Text(0, section + 1);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        const QString before = Text(col, row);
        const QString after = value.toString();
        if (before == after) return true;
        Store(col, row, after);
        emit dataChanged(index, index);
        if (onEdited) onEdited(col, row, before, after);
        return true;
    }

    QString Text(int col, int row) const {
        const auto found = texts_.find({col, row});
        return found == texts_.end() ? QString() : found->second;
    }

    void SetText(int col, int row, const QString& text) {
        Store(col, row, text);
        Show(col, row);
    }

    void ClearRow(int row) {
        std::erase_if(texts_, [row](const auto& entry) { return entry.first.second == row; });
        if (row == 0) emit headerDataChanged(Qt::Horizontal, 0, shown_ - 1);
        else if (shown_ > 0) {
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
            emit dataChanged(index(row - 1, 0), index(row - 1, shown_ - 1));
        }
    }

    int Shown() const { return shown_; }

    void SetShown(int columns) {
        if (columns > shown_) {
            beginInsertColumns({}, shown_, columns - 1);
            shown_ = columns;
            endInsertColumns();
        } else if (columns < shown_) {
            beginRemoveColumns({}, columns, shown_ - 1);
            shown_ = columns;
            endRemoveColumns();
        }
    }

    // Called for each change the user makes in a cell editor.
    std::function<void(int, int, const QString&, const QString&)> onEdited;

private:
    void Store(int col, int row, const QString& text) {
        if (text.isEmpty()) texts_.erase({col, row});
        else texts_[{col, row}] = text;
    }

    void Show(int col, int row) {
        if (row >= rowCount_ || col > shown_ || (col == 0 && row == 0)) return;
        if (row == 0) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        else if (col == 0) emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        else emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
    }

    int rowCount_;
    int shown_ = 0;
    std::map<std::pair<int, int>, QString> texts_;  // (column, row) -> text
};

namespace {

// Text of several cells on the clipboard is the grid's to paste, and
// Ctrl+Tab leaves the grid: a cell editor lets both keys go by.
class EditorKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        static const QRegularExpression kSeveralCells(QStringLiteral("[\\t\\r\\n]"));
        const bool severalCellsPasted = event->type() == QEvent::ShortcutOverride && key->matches(QKeySequence::Paste) &&
                                        QGuiApplication::clipboard()->text().trimmed().contains(kSeveralCells);
        const bool controlTab = event->type() == QEvent::KeyPress && (key->modifiers() & Qt::ControlModifier) &&
                                (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
        if (!severalCellsPasted && !controlTab) return false;
        event->ignore();
        return true;
    }
};

// The cell editor: a line edit that refuses line breaks and tabs, so that
// pasting several lines into one cell changes nothing rather than putting
// lines into a cell that a data file would then split.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            static const QRegularExpression kOneLine(QStringLiteral("[^\\r\\n\\t]*"));
            line->setValidator(new QRegularExpressionValidator(kOneLine, line));
            line->setMaxLength(StringGrid::kMaxCellLength);
            line->installEventFilter(new EditorKeys(line));
        }
        return editor;
    }
};

}  // namespace

StringGrid::StringGrid(int rowCount, QWidget* parent)
    : QTableView(parent), rowCount_(rowCount), cells_(new CellModel(rowCount, this)) {
    setModel(cells_);
    setItemDelegate(new CellDelegate(this));
    cells_->onEdited = [this](int col, int row, const QString& before, const QString& after) {
        emit CellEdited(col, row, before, after);
    };
    // A single sunken border, two pixels wide.
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(2);
    setShowGrid(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // No SelectedClicked: its editor opens a double-click interval after
    // the click and then takes the keys already being typed into the cell.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // The corner selects the whole table (selectAll).
    setCornerButtonEnabled(true);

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

    // The headings and the corner take no menu of their own: their menu
    // requests come to the grid, which shows its one menu everywhere.
    for (QWidget* part : {static_cast<QWidget*>(columnHeadings), static_cast<QWidget*>(rowHeadings)})
        part->setContextMenuPolicy(Qt::NoContextMenu);
    // The corner takes no keyboard focus: a click on it gives the focus to
    // the grid, where the keys act on the selection it made.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner->setFocusPolicy(Qt::NoFocus);
        connect(corner, &QAbstractButton::clicked, this, [this] { setFocus(Qt::MouseFocusReason); });
    }

    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &StringGrid::FocusMoved);
}

// ~QWidget moves the focus away from a focused grid after this destructor
// has run; the grid must no longer hear of it then.
StringGrid::~StringGrid() { disconnect(focusWatch_); }

void StringGrid::selectAll() {
    if (cells_->columnCount() == 0) return;
    SelectCells(1, 1, ColCount() - 1, rowCount_ - 1);
}

// Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the next or the previous
// control, since Tab and Shift+Tab move between its cells.
void StringGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        CommitEdit();
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// A scroll area takes menu requests only from its viewport; those of the
// headings and the corner come to the grid itself and are taken here too.
bool StringGrid::event(QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    return QTableView::event(event);
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    emit ContextMenuRequested(event->globalPos());
    event->accept();
}

int StringGrid::ColCount() const { return cells_->Shown() + 1; }

void StringGrid::SetColCount(int count) { cells_->SetShown(count - 1); }

QString StringGrid::Cell(int col, int row) const { return cells_->Text(col, row); }

void StringGrid::SetCell(int col, int row, const QString& text) { cells_->SetText(col, row, text); }

void StringGrid::ClearRow(int row) { cells_->ClearRow(row); }

int StringGrid::CurrentCol() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : -1;
}

int StringGrid::CurrentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : -1;
}

void StringGrid::SetCurrentCell(int col, int row) { setCurrentIndex(cells_->index(row - 1, col - 1)); }

void StringGrid::SelectCells(int left, int top, int right, int bottom) {
    const QItemSelection cells(cells_->index(top - 1, left - 1), cells_->index(bottom - 1, right - 1));
    selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::ShowCell(int col, int row) {
    const QModelIndex cell = cells_->index(row - 1, col - 1);
    setCurrentIndex(cell);
    selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
}

bool StringGrid::HasSelection() const { return selectionModel()->hasSelection(); }

void StringGrid::CommitEdit() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::ClearSelectionRect() {
    clearSelection();
    setCurrentIndex(QModelIndex());
}

// Tab goes to the next data cell to the right, from the last column to the
// first data cell of the next row, and from the last row back to the first;
// Shift+Tab goes the other way.
QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (cursorAction != MoveNext && cursorAction != MovePrevious)
        return QTableView::moveCursor(cursorAction, modifiers);
    const int rows = cells_->rowCount();
    const int cols = cells_->columnCount();
    if (rows == 0 || cols == 0) return QModelIndex();
    const QModelIndex current = currentIndex();
    int cell = current.isValid() ? current.row() * cols + current.column() : -1;
    if (cursorAction == MoveNext)
        cell = (cell + 1) % (rows * cols);
    else
        cell = cell <= 0 ? rows * cols - 1 : cell - 1;
    return cells_->index(cell / cols, cell % cols);
}

bool StringGrid::Owns(const QWidget* widget) const { return widget && (widget == this || isAncestorOf(widget)); }

// Leaving the grid for another control of the same window is an exit; focus
// taken by a context menu or another window (a dialog) is not, and neither
// is focus moving between the grid and its cell editor.
void StringGrid::FocusMoved(QWidget* from, QWidget* to) {
    if (Owns(from) && to && !Owns(to) && to->window() == window()) emit Exited();
}

}  // namespace dopas
