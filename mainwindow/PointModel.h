#pragma once
// The points of the main window's table, in one place: the texts of x and y
// of every point (one text each, kept while a lower point count hides the
// point), the point count, and the history of their changes for undo. The
// grid is a view of it: model row 0 holds x and row 1 y, model column k - 1
// point k; the headings are "(k)" above point k and "X" and "Y" before the
// rows.
//
// The count lives here alone. A new count is announced once, at once, after
// the columns are in place (countChanged); whoever shows it (the count bar,
// its label, the degree's maximum, the grid's height) follows from there and
// never sets it back.

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "fit/Points.h"

class QUndoStack;

namespace dopas {

class PointModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Axis { kX = 0, kY = 1 };  // the model's rows

    static constexpr int kMinCount = 2;
    static constexpr int kMaxCount = fit::kMaxPoints;

    // The texts of the points shown, in point order.
    struct Texts {
        std::vector<std::string> x;
        std::vector<std::string> y;
    };

    explicit PointModel(QObject* parent = nullptr);
    ~PointModel() override;

    int Count() const { return count_; }
    // The text of point `point` (1 to kMaxCount), shown or hidden.
    QString Text(int point, Axis axis) const;
    Texts PointTexts() const;

    // Sets the number of points shown, held within kMinCount to kMaxCount.
    // Only a new count changes anything; it is no step of the history (a
    // command that sets a count records it with its texts).
    void SetCount(int count);

    // The commands' changes, each one step of the history, announced by
    // changed() when it changed something. `what` names the step.
    //
    // Sets the count, then the texts of the points from `first` on (those
    // beyond the count are not put in).
    void PutPoints(const QString& what, int count, int first, const std::vector<std::string>& x,
                   const std::vector<std::string>& y);
    // Empties every text, of hidden points too.
    void ClearTexts(const QString& what);
    // One text, as typing it would put it.
    void PutText(int point, Axis axis, const QString& text);

    // Takes the last step back or makes it again; false when there is none.
    bool Undo();
    bool Redo();
    // For the state of the undo and redo commands (canUndoChanged, canRedoChanged).
    QUndoStack* History() const { return history_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A text typed into a cell's editor: one step of the history.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The count is now `count` (a real change only).
    void countChanged(int count);
    // The texts or the count changed: a command, typing, undo, redo or the count bar.
    void changed();

private:
    // Every text of both rows, hidden points too, and the count: what a
    // command's step restores.
    struct Snapshot {
        int count = 0;
        std::vector<QString> x, y;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot TakeSnapshot() const;
    void Restore(const Snapshot& snapshot);
    // Runs `change` as one step of the history.
    void Record(const QString& what, const std::function<void()>& change);
    void Store(int point, Axis axis, const QString& text);
    // Puts one text in as one step of the history, when it is a new one.
    void Edit(const QString& what, int point, Axis axis, const QString& text);

    int count_ = kMinCount;
    std::vector<QString> texts_[2];  // by axis, then point - 1
    QUndoStack* history_;
};

}  // namespace dopas
