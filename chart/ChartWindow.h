#pragma once
// The chart window "Wykres": the measured points with the fitted curve, and
// the deviations as bars, on two pages; a readout of the point under the
// mouse; saving a chart as a picture file (BMP, PNG, SVG or PDF) or copying
// it to the clipboard. It draws the plot data it is given and redraws
// whenever the data change.

#include <QMargins>
#include <QSharedPointer>
#include <QWidget>

#include "widgets/Dialogs.h"

class QAction;
class QCPAxisTicker;
class QCPAxisTickerText;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;

namespace dopas {

namespace fit {
struct PlotData;
}
class Bar3DPlottable;
class ChartZoomPan;
class PointsPlottable;
class Walls3D;

class ChartWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChartWindow(fit::PlotData& plot, QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Shows the window and brings it to the front, restoring it when it is
    // minimised.
    void BringToFront();

    // Text of status bar panel 0 or 1.
    QString PanelText(int index) const;
    // Zoom and pan of the function chart and of the deviation chart.
    ChartZoomPan* FunctionZoom() const { return functionZoom_; }
    ChartZoomPan* DeviationZoom() const { return deviationZoom_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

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

    void PlaceOnWorkArea();
    void ApplyWantedFrame();
    QMargins FrameMargins() const;
    void BuildFunctionChart(QWidget* page);
    void BuildDeviationChart(QWidget* page);
    void BuildStatusBar();
    // Run before each redraw: margins, data, ranges and labels follow the
    // window's size and the series.
    void PrepareFunctionChart();
    void PrepareDeviationChart();
    void UpdateBottomLabels();
    void ShowChartMenu(QPoint globalPos);
    QCustomPlot* ActiveChart() const;

    fit::PlotData& plot_;
    QTabWidget* pages_ = nullptr;
    QCustomPlot* functionChart_ = nullptr;
    QCustomPlot* deviationChart_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    QMenu* chartMenu_ = nullptr;
    QAction* saveChartAction_ = nullptr;
    QAction* copyChartAction_ = nullptr;
    FileDialog savePictureDialog_;

    PointsPlottable* points_ = nullptr;
    QCPGraph* curve_ = nullptr;
    Bar3DPlottable* bars_ = nullptr;
    Walls3D* walls_ = nullptr;
    QSharedPointer<QCPAxisTicker> numericTicker_;
    QSharedPointer<QCPAxisTickerText> labelTicker_;
    ChartZoomPan* functionZoom_ = nullptr;
    ChartZoomPan* deviationZoom_ = nullptr;
    bool curveChanged_ = true;
    QRect wantedFrame_;       // the outer rectangle, frame included, to show the window in
    QMargins frameMargins_;   // the frame's widths when the rectangle was last applied
    bool shownBefore_ = false;
    bool placing_ = false;    // just shown: the frame may still be arriving
};

}  // namespace dopas
