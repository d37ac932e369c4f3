#pragma once
// The table of points: the point model (texts, count, history) shown in the
// grid, and every command that acts on the points as a whole: load and save
// a data file, clear, copy, paste, import and export columns, undo and redo,
// and open a dropped or named file. It knows nothing of the fit; the main
// window reads the texts at "Oblicz". The grid is as tall as it must be to
// show its scroll bar when the points do not fit its width.

#include <QIcon>
#include <QAbstractItemView>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/PointModel.h"
#include "widgets/FileDialog.h"

class QAction;
class QMenu;
class QWidget;

namespace dopas {

class StringGrid;
namespace config {
class Settings;
}

// The filter of the file dialogs of point files and of saved reports.
inline const QString kTextFileFilter = QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)");

class PointTable : public QObject {
    Q_OBJECT
public:
    // The grid's rows: the headings, then x and y of every point.
    enum Row { kHeadingRow = 0, kXRow = 1, kYRow = 2 };

    using Texts = PointModel::Texts;

    // `window` hosts the menu, the dialogs and the window-wide keys (Ctrl+O,
    // Ctrl+S) and takes files dropped on it. `saveDialog` is shared with the
    // result export, so each offers the name last chosen in either; the
    // other dialogs start in the folder `folders` remembers.
    PointTable(StringGrid* grid, PointModel& model, QWidget* window, config::Settings& settings,
               FileDialog& saveDialog, FolderMemory& folders);

    PointModel& Model() { return *model_; }
    Texts PointTexts() const { return model_->PointTexts(); }

    // Opens a file dropped on the window or named on the command line: a
    // file of two columns through the column import, any other as
    // "Wczytaj dane" reads it.
    void OpenFile(const QString& fileName);

    // While locked the points cannot change: no typing, load, clear, undo,
    // redo, paste, import or drop; copying and saving them still work.
    void SetLocked(bool locked);

signals:
    // Points came from a paste, an import or a drop: the chart shows the old
    // points until the next computation.
    void pointsReplaced();
    // Points came from a data file ("Wczytaj dane"), which leaves the
    // "Wykres" button alone; the report on screen is then of other points.
    void pointsLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handlers of the menu.
    void loadPoints();
    void savePoints();
    void clearPoints();
    void copyPoints();
    void pastePoints();
    void importColumns();
    void exportColumns();
    void undo();
    void redo();

    // The grid shows its scroll bar, and is that much taller, when the
    // points do not fit its width.
    void FitGridHeight(int pointCount);

    // The specified load of a point file, and the import of a column file.
    void LoadPointsFrom(const QString& fileName);
    // `report`: say how many points were read and which lines passed over.
    void ImportColumnsFrom(const QString& fileName, bool report);
    // Puts points read from columns into the grid from point `first` on
    // (1: the whole table is replaced; later: the count grows as needed),
    // as one undo step. False (after a message) when there are fewer than
    // two. Returns in `kept` how many were put in (the rest lies beyond
    // the last point the program takes).
    bool SetPoints(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int first,
                   int* kept);
    // The point a paste of columns starts at: the current cell's, unless
    // there is none or the whole table is selected.
    int PasteStart() const;
    void BuildMenu();

    StringGrid* grid_;
    PointModel* model_;
    QWidget* window_;
    config::Settings& settings_;
    FileDialog& saveDialog_;
    FileDialog openDialog_;
    FileDialog importDialog_;
    FileDialog exportDialog_;
    int gridHeight_;  // the grid's height without its scroll bar
    QMenu* menu_ = nullptr;
    QAction* loadPointsAction_ = nullptr;
    QAction* savePointsAction_ = nullptr;
    QAction* clearPointsAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* copyPointsAction_ = nullptr;
    QAction* pastePointsAction_ = nullptr;
    QAction* importColumnsAction_ = nullptr;
    QAction* exportColumnsAction_ = nullptr;
    bool locked_ = false;
    QAbstractItemView::EditTriggers editTriggers_;  // the grid's own, restored when unlocked
};

}  // namespace dopas
