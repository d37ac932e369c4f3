#pragma once
// The main window: the point count and degree, the grid of points, the
// result box and the buttons that run the computation and open the other
// windows. It gets the settings, the plot data it fills and the folder
// memory of the file dialogs through its constructor and asks for the chart
// window through a signal.

#include <QWidget>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "fit/Fit.h"
#include "mainwindow/PointTable.h"
#include "widgets/FileDialog.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QFrame;

namespace dopas {
class CountPanel;
class ResultBox;
class DegreeDialog;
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
    // looked for first. `folders`: where the file dialogs start, shared with
    // the other windows' dialogs.
    MainWindow(config::Settings& settings, fit::PlotData& plot, FolderMemory& folders, std::string exeDir,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: reads the settings, runs the version check when they ask for
    // it and puts the controls into their first state. False when the
    // version check says the program is to end: the caller then ends it
    // without showing the window.
    bool Start();

    // Opens a file dropped on the window or named on the command line: a
    // file of two columns through the column import, any other as the
    // grid's "Wczytaj dane" reads it.
    void OpenFile(const QString& fileName);

    // A computation is running in the background (a high degree).
    bool Computing() const { return computing_; }
    // The abscissa range of the last computation: its smallest and largest
    // x and the curve's step (the smallest x is the curve pass's running
    // abscissa, so after a computation it lies past the end).
    const fit::FitRange& LastRange() const { return range_; }

signals:
    // "Wykres": show the chart window and bring it to the front.
    void chartRequested();

private:
    // Handlers.
    void compute();
    void copyResult();
    void saveResult();
    void showAbout();
    void showSettings();
    void showContextMenuOfFocus();
    void showStatistics();
    // The points' texts or their count changed.
    void PointsChanged();

    // The window of the choice of degree (DegreeChoice.cpp): its menu
    // command and shortcut, the request it is given after each computation
    // (none while a computation runs, so one that ends in an error leaves
    // it empty), and the degree it asks for, set through the degree bar
    // before "Oblicz" is pressed.
    void BuildDegreeChoice();
    void showDegreeChoice();
    void chooseDegree(int degree);

    void ComputeInBackground(PointTable::Texts texts, char separator);
    // Locks the data controls (the points, their count, the degree and
    // "Oblicz") while a computation runs in the background.
    void SetComputing(bool computing);
    // Shows a computation's value in the result box and the plot data;
    // then reports its error, or goes on to the check and the statistics of
    // a report, or the message that the system is singular.
    void FinishComputation(const fit::FitRun& run);

    // Checks the report of a successful computation against the accurate
    // fit of the same request: at once for low degrees, else off the
    // user-interface thread.
    void CheckReport(const fit::FitRequest& request, const std::vector<double>& reported);
    // Forgets the last check: cancels one still running, and leaves no
    // warning, nothing in the statistics window and no points in the
    // window of the choice of degree.
    void ClearCheck();

    bool CheckForUpdate(int flag);
    // Builds the controls, the point model and the point table over the grid.
    PointTable* BuildControls(FolderMemory& folders);
    void BuildMenus();
    void ConnectHandlers();

    config::Settings& settings_;
    fit::PlotData& plot_;
    std::string exeDir_;

    QLabel* headingLabel_ = nullptr;
    CountPanel* countPanel_ = nullptr;
    QLabel* resultCaption_ = nullptr;
    ResultBox* resultBox_ = nullptr;
    QFrame* buttonPanel_ = nullptr;
    QPushButton* computeButton_ = nullptr;
    QPushButton* chartButton_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    QLabel* gridCaption_ = nullptr;
    StringGrid* pointGrid_ = nullptr;
    PointTable* table_ = nullptr;
    QMenu* resultMenu_ = nullptr;
    QAction* copyResultAction_ = nullptr;
    QAction* saveResultAction_ = nullptr;
    QAction* statisticsAction_ = nullptr;
    StatisticsDialog* statistics_ = nullptr;
    QAction* degreeChoiceAction_ = nullptr;
    DegreeDialog* degreeChoice_ = nullptr;
    // One save dialog for the data save and the result export, so each
    // offers the name last chosen in either.
    FileDialog saveDialog_;

    fit::FitRange range_;
    int checkRun_ = 0;  // the check of the last computation; older results are dropped
    bool computing_ = false;  // a computation runs in the background
    bool pointsChangedSinceCompute_ = false;  // the table no longer holds the points of the last Oblicz
    // Stops the check running in the background, when its report is replaced.
    std::stop_source checkStop_;
};

}  // namespace dopas
