/*
 * Keeps both axes' texts for all kMaxCount points, the shown count and an undo stack. Whole
 * commands go through Record, which snapshots everything before and after the change and pushes a
 * Step that restores either snapshot. A single cell goes through Edit, which remembers only that
 * one text. Store writes a text and tells the view only when the point is shown, while SetCount
 * inserts or removes model columns. Each change that pushes a step, and each undo and redo, then
 * emits changed().
 */
#include "mainwindow/PointModel.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

namespace dopas {
namespace {

// QUndoStack drops the oldest steps beyond this many.
constexpr int kUndoLimit = 100;

// One step of the history. The change has been made when the step is
// pushed, so the first redo (which QUndoStack runs on push) does nothing.
class Step : public QUndoCommand {
public:
    Step(const QString& text, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(text), undo_(std::move(undo)), redo_(std::move(redo)) {}
    void undo() override { undo_(); }
    // QUndoStack::push calls redo at once; pushed_ is still false then, so that call is skipped
    // because the change is already made, and only later redos after an undo restore.
    void redo() override {
        if (pushed_) redo_();
        pushed_ = true;
    }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
    bool pushed_ = false;
};

}  // namespace

PointModel::PointModel(QObject* parent) : QAbstractTableModel(parent), history_(new QUndoStack(this)) {
    history_->setUndoLimit(kUndoLimit);
    // Every axis holds kMaxCount texts from the start, so Text and Store can reach hidden points
    // as well.
    for (auto& texts : texts_) texts.resize(kMaxCount);
}

PointModel::~PointModel() {
    // The history goes with the model's children, after this destructor,
    // and tells of it (canUndoChanged): nobody may hear that.
    QObject::disconnect(history_, nullptr, nullptr, nullptr);
}

// Point 1 is index 0 of the axis's vector.
QString PointModel::Text(int point, Axis axis) const { return texts_[axis][static_cast<std::size_t>(point - 1)]; }

PointModel::Texts PointModel::PointTexts() const {
    Texts texts;
    texts.x.reserve(static_cast<std::size_t>(count_));
    texts.y.reserve(static_cast<std::size_t>(count_));
    for (int point = 1; point <= count_; ++point) {
        texts.x.push_back(Text(point, kX).toStdString());
        texts.y.push_back(Text(point, kY).toStdString());
    }
    return texts;
}

void PointModel::SetCount(int count) {
    // For example, SetCount(0) becomes 2; if the count is already 2, nothing is emitted.
    count = std::clamp(count, kMinCount, kMaxCount);
    if (count == count_) return;
    if (count > count_) {
        // Growing from 3 to 5 inserts columns 3 and 4, which are points 4 and 5; count_ changes
        // between begin and end so the view reads the new columnCount.
        beginInsertColumns({}, count_, count - 1);
        count_ = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, count_ - 1);
        count_ = count;
        endRemoveColumns();
    }
    emit countChanged(count_);
    emit changed();
}

// ---------------------------------------------------------------------------
// The history.

PointModel::Snapshot PointModel::TakeSnapshot() const { return {count_, texts_[kX], texts_[kY]}; }

void PointModel::Restore(const Snapshot& snapshot) {
    // The count is set first so the columns exist before Store announces shown cells; every text,
    // hidden ones too, is compared and only those that differ are stored.
    SetCount(snapshot.count);
    for (const Axis axis : {kX, kY}) {
        const std::vector<QString>& texts = axis == kX ? snapshot.x : snapshot.y;
        for (int point = 1; point <= kMaxCount; ++point)
            if (Text(point, axis) != texts[static_cast<std::size_t>(point - 1)])
                Store(point, axis, texts[static_cast<std::size_t>(point - 1)]);
    }
}

void PointModel::Record(const QString& what, const std::function<void()>& change) {
    const Snapshot before = TakeSnapshot();
    change();
    Snapshot after = TakeSnapshot();
    // A change that leaves every text and the count as they were pushes no step and emits no
    // changed().
    if (after == before) return;
    history_->push(new Step(
        what, [this, before] { Restore(before); }, [this, after = std::move(after)] { Restore(after); }));
    emit changed();
}

void PointModel::Edit(const QString& what, int point, Axis axis, const QString& after) {
    const QString before = Text(point, axis);
    // An unchanged text makes no step.
    if (before == after) return;
    Store(point, axis, after);
    history_->push(new Step(
        what, [this, point, axis, before] { Store(point, axis, before); },
        [this, point, axis, after] { Store(point, axis, after); }));
    emit changed();
}

bool PointModel::Undo() {
    if (!history_->canUndo()) return false;
    history_->undo();
    emit changed();
    return true;
}

bool PointModel::Redo() {
    if (!history_->canRedo()) return false;
    history_->redo();
    emit changed();
    return true;
}

// ---------------------------------------------------------------------------
// Changes.

void PointModel::Store(int point, Axis axis, const QString& text) {
    texts_[axis][static_cast<std::size_t>(point - 1)] = text;
    // A hidden point has no column, so there is no cell to announce.
    if (point > count_) return;
    const QModelIndex cell = index(axis, point - 1);
    emit dataChanged(cell, cell);
}

void PointModel::PutPoints(const QString& what, int count, int first, const std::vector<std::string>& x,
                           const std::vector<std::string>& y) {
    Record(what, [&] {
        SetCount(count);
        // Example: with count_ 5, first 4 and three x and y texts, last is min(5, 3 + 3) = 5, so
        // points 4 and 5 take x[0] and x[1] and x[2] is left out.
        const int last = std::min(count_, first - 1 + static_cast<int>(std::min(x.size(), y.size())));
        for (int point = first; point <= last; ++point) {
            const auto i = static_cast<std::size_t>(point - first);
            Store(point, kX, QString::fromStdString(x[i]));
            Store(point, kY, QString::fromStdString(y[i]));
        }
    });
}

void PointModel::ClearTexts(const QString& what) {
    Record(what, [this] {
        for (auto& texts : texts_) std::fill(texts.begin(), texts.end(), QString());
        // One dataChanged covers both rows of every shown column.
        if (count_ > 0) emit dataChanged(index(kX, 0), index(kY, count_ - 1));
    });
}

void PointModel::PutText(int point, Axis axis, const QString& text) {
    Edit(QStringLiteral("Wklej"), point, axis, text);
}

// ---------------------------------------------------------------------------
// The table as the grid shows it.

int PointModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

int PointModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant PointModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return Text(index.column() + 1, static_cast<Axis>(index.row()));
}

QVariant PointModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole) {
        // Section 0 is shown as "(1)".
        if (orientation == Qt::Horizontal) return QStringLiteral("(%1)").arg(section + 1);
        return section == kX ? QStringLiteral("X") : QStringLiteral("Y");
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags PointModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool PointModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // True even when the text is unchanged and Edit pushes no step.
    Edit(QStringLiteral("Edycja komórki"), index.column() + 1, static_cast<Axis>(index.row()), value.toString());
    return true;
}

}  // namespace dopas
