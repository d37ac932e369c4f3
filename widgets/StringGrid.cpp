#include "widgets/StringGrid.h"

#include <QAbstractButton>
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

namespace dopas {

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
        // The clipboard's text is looked at where it lies, not copied: it may be long.
        const bool severalCellsPasted =
            event->type() == QEvent::ShortcutOverride && key->matches(QKeySequence::Paste) &&
            QStringView(QGuiApplication::clipboard()->text()).trimmed().contains(kSeveralCells);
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

StringGrid::StringGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new CellDelegate(this));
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
    if (!model() || model()->columnCount() == 0 || model()->rowCount() == 0) return;
    SelectCells(1, 1, model()->columnCount(), model()->rowCount());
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

QString StringGrid::Cell(int col, int row) const {
    if (row == 0 && col == 0) return {};
    if (row == 0) return model()->headerData(col - 1, Qt::Horizontal).toString();
    if (col == 0) return model()->headerData(row - 1, Qt::Vertical).toString();
    return model()->index(row - 1, col - 1).data().toString();
}

int StringGrid::CurrentCol() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : -1;
}

int StringGrid::CurrentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : -1;
}

void StringGrid::SetCurrentCell(int col, int row) { setCurrentIndex(model()->index(row - 1, col - 1)); }

void StringGrid::SelectCells(int left, int top, int right, int bottom) {
    const QItemSelection cells(model()->index(top - 1, left - 1), model()->index(bottom - 1, right - 1));
    selectionModel()->select(cells, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::ShowCell(int col, int row) {
    const QModelIndex cell = model()->index(row - 1, col - 1);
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
    const int rows = model() ? model()->rowCount() : 0;
    const int cols = model() ? model()->columnCount() : 0;
    if (rows == 0 || cols == 0) return QModelIndex();
    const QModelIndex current = currentIndex();
    int cell = current.isValid() ? current.row() * cols + current.column() : -1;
    if (cursorAction == MoveNext)
        cell = (cell + 1) % (rows * cols);
    else
        cell = cell <= 0 ? rows * cols - 1 : cell - 1;
    return model()->index(cell / cols, cell % cols);
}

bool StringGrid::Owns(const QWidget* widget) const { return widget && (widget == this || isAncestorOf(widget)); }

// Leaving the grid for another control of the same window is an exit; focus
// taken by a context menu or another window (a dialog) is not, and neither
// is focus moving between the grid and its cell editor.
void StringGrid::FocusMoved(QWidget* from, QWidget* to) {
    if (Owns(from) && to && !Owns(to) && to->window() == window()) emit Exited();
}

}  // namespace dopas
