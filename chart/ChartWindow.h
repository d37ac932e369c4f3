#pragma once
// The chart window "Wykres": the function chart (the measured points with
// the fitted curve) and the deviation chart (the deviations as bars) on two
// pages; a readout of the point under the mouse in the status bar; the
// chart menu, which saves the active page's chart as a picture file (BMP,
// PNG, SVG or PDF) or copies it to the clipboard. The charts draw the plot
// data they are given, redrawing when the data change, but only what can be
// seen: nothing while the window is hidden.

#include <QWidget>
#include <memory>

#include "widgets/FileDialog.h"

class QAction;
class QCustomPlot;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;

namespace dopas {

namespace fit {
struct PlotData;
}
class ChartZoomPan;
class DeviationChart;
class FunctionChart;

class ChartWindow : public QWidget {
    Q_OBJECT
public:
    // `folders`: where the picture's file dialog starts, shared with the
    // other windows' dialogs.
    ChartWindow(fit::PlotData& plot, FolderMemory& folders, QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Shows the window and brings it to the front, restoring it when it is
    // minimised.
    void BringToFront();

    // Text of status bar panel 0 or 1.
    QString PanelText(int index) const;
    // Zoom and pan of the function chart and of the deviation chart.
    ChartZoomPan* FunctionZoom() const;
    ChartZoomPan* DeviationZoom() const;
    // The function chart, with its bands and the accurate curve.
    const FunctionChart& Function() const { return *function_; }

private:
    // Handlers.
    // The readout of the point under the mouse cursor.
    void readout();
    // Saves the active page's chart in the format its file name's extension
    // names (a bitmap unless it is .png, .svg or .pdf); a file that cannot be
    // written throws EFCreateError.
    void saveChart();
    // Puts the active page's chart on the clipboard as an image.
    void copyChart();

    void BuildStatusBar();
    void ClearReadout();
    void ShowChartMenu(QPoint globalPos);
    // The menu from the keyboard (Shift+F10, the menu key), at the middle of
    // the active chart.
    void ShowChartMenuOfKeyboard();
    QCustomPlot* ActiveChart() const;

    QTabWidget* pages_ = nullptr;
    // The plot data outlive the window: each chart stops them calling into
    // it when it goes, which is before the widgets go.
    std::unique_ptr<FunctionChart> function_;
    std::unique_ptr<DeviationChart> deviation_;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    QMenu* chartMenu_ = nullptr;
    QAction* saveChartAction_ = nullptr;
    QAction* copyChartAction_ = nullptr;
    QAction* bandSeparator_ = nullptr;
    QAction* confidenceBandAction_ = nullptr;  // "Pasmo ufności", checkable
    QAction* predictionBandAction_ = nullptr;  // "Pasmo predykcji", checkable
    FileDialog savePictureDialog_;
};

}  // namespace dopas
