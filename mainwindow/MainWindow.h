#pragma once
// The main window: the point count and degree, the grid of points, the
// result box and the buttons that run the computation and open the other
// windows. It gets the settings and the plot data it fills through its
// constructor and asks for the chart window through a signal.

#include <QIcon>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "fit/Fit.h"
#include "widgets/Dialogs.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QUndoStack;
class QLabel;
class QMenu;
class QPushButton;
class QFrame;

namespace dopas {
class ResultBox;
class DegreeDialog;
class ScrollBar;
class StatisticsDialog;
class StringGrid;
namespace config {
class Settings;
}
namespace fit {
struct PlotData;
}
}  // namespace dopas

namespace dopas {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `exeDir`: the executable's folder, where the version-check library is
    // looked for first.
    MainWindow(config::Settings& settings, fit::PlotData& plot, std::string exeDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: reads the settings, runs the version check when they ask for
    // it and puts the controls into their first state. False when the
    // version check says the program is to end: the caller then ends it
    // without showing the window.
    bool Start();

    // Sets a new point count from code: held within 2 to 1000, it brings
    // the scroll bars, labels and grid in line (moving the point-count bar
    // runs its change handler, which comes back here once more, nested).
    void ApplyPointCount(int pointCount);

    // Opens a file dropped on the window or named on the command line: a
    // file of two columns through the column import, any other as the
    // grid's "Wczytaj dane" reads it.
    void OpenFile(const QString& fileName);

    int PointCount() const { return pointCount_; }
    int Degree() const { return degree_; }
    // The abscissa range of the last computation: its smallest and largest
    // x and the curve's step (the smallest x is the curve pass's running
    // abscissa, so after a computation it lies past the end).
    const fit::FitRange& LastRange() const { return range_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

signals:
    // "Wykres": show the chart window and bring it to the front.
    void chartRequested();

private:
    // Handlers.
    void pointCountChanged();
    void degreeChanged();
    void compute();
    void gridExited();
    void copyResult();
    void saveResult();
    void loadPoints();
    void savePoints();
    void clearPoints();
    void showAbout();
    void showSettings();
    void copyPoints();
    void pastePoints();
    void importColumns();
    void undo();
    void redo();
    void showContextMenuOfFocus();
    void showStatistics();

    // The window of the choice of degree (DegreeChoice.cpp): its menu
    // command and shortcut, the points it is given after each computation
    // (none while a computation runs, so one that ends in an error leaves
    // it empty), and the degree it asks for, set through the degree bar
    // before "Oblicz" is pressed.
    void BuildDegreeChoice();
    void ShowDegreeChoicePoints(const fit::Points& points);
    void showDegreeChoice();
    void chooseDegree(int degree);

    // The texts of the x and y rows, all columns (hidden ones too), and the
    // point count: what undo restores.
    struct GridSnapshot {
        int pointCount = 0;
        std::vector<QString> x, y;
        bool operator==(const GridSnapshot&) const = default;
    };
    GridSnapshot TakeSnapshot() const;
    void RestoreSnapshot(const GridSnapshot& snapshot);
    // Runs a change of the grid that undo takes back as one step, named
    // `what` ("Wklej", "Wczytaj dane", ...).
    void UndoableChange(const QString& what, const std::function<void()>& change);
    void CellEdited(int col, int row, const QString& before, const QString& after);

    // The specified load of a point file, and the import of a column file.
    void LoadPointsFrom(const QString& fileName);
    // `report`: say how many points were read and which lines passed over.
    void ImportColumnsFrom(const QString& fileName, bool report);
    // Puts points read from columns into the grid; false (after a message)
    // when there are fewer than two; a notice when more than 1000 were found.
    bool SetPoints(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                   long long pointsFound);

    // Checks the report of a successful computation against the accurate
    // fit: at once for low degrees, else off the user-interface thread.
    void CheckReport(const fit::Points& points, const std::vector<double>& reported);
    // Forgets the last check: no warning, nothing in the statistics window.
    void ClearCheck();

    bool CheckForUpdate(int flag);
    // Appends the x and y texts of the points shown, in point order.
    void PointTexts(std::vector<std::string>& xTexts, std::vector<std::string>& yTexts) const;
    void BuildControls();
    void BuildMenus();
    void ConnectHandlers();

    config::Settings& settings_;
    fit::PlotData& plot_;
    std::string exeDir_;

    QLabel* headingLabel_ = nullptr;
    QFrame* countPanel_ = nullptr;
    QLabel* pointCountLabel_ = nullptr;
    ScrollBar* pointCountBar_ = nullptr;
    QLabel* degreeLabel_ = nullptr;
    ScrollBar* degreeBar_ = nullptr;
    QLabel* resultCaption_ = nullptr;
    ResultBox* resultBox_ = nullptr;
    QFrame* buttonPanel_ = nullptr;
    QPushButton* computeButton_ = nullptr;
    QPushButton* chartButton_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    QLabel* gridCaption_ = nullptr;
    StringGrid* pointGrid_ = nullptr;
    QMenu* resultMenu_ = nullptr;
    QAction* copyResultAction_ = nullptr;
    QAction* saveResultAction_ = nullptr;
    QAction* statisticsAction_ = nullptr;
    StatisticsDialog* statistics_ = nullptr;
    QAction* degreeChoiceAction_ = nullptr;
    DegreeDialog* degreeChoice_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QAction* loadPointsAction_ = nullptr;
    QAction* savePointsAction_ = nullptr;
    QAction* clearPointsAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* copyPointsAction_ = nullptr;
    QAction* pastePointsAction_ = nullptr;
    QAction* importColumnsAction_ = nullptr;
    QUndoStack* undoStack_ = nullptr;
    // One save dialog for the data save and the result export, so each
    // offers the name last chosen in either.
    FileDialog saveDialog_;
    FileDialog openDialog_;
    FileDialog importDialog_;
    std::vector<QIcon> icons_;  // 0 load, 1 save, 2 clear, 3 clipboard, 4 "Oblicz"

    int pointCount_ = 0;
    int degree_ = 0;
    int scrollGridHeight_ = 0;  // the grid's height while it shows its scroll bar
    fit::FitRange range_;
    int checkRun_ = 0;  // the check of the last computation; older results are dropped
};

}  // namespace dopas
