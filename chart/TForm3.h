#pragma once
// The chart window "Wykres": the measured points with the fitted curve, and
// the deviations as bars, on two pages; a readout of the point under the
// mouse; saving a chart as a bitmap.

#include <QSharedPointer>
#include <QWidget>

#include "chart/ChartSeries.h"
#include "platform/gui/Dialogs.h"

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
class Bar3DPlottable;
class ChartZoomPan;
class PointsPlottable;
class Walls3D;
}

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* owner = nullptr);
    ~TForm3() override;

    // Controls, in the order of the window's design.
    QCustomPlot* Chart1 = nullptr;  // function chart
    dopas::ChartSeries* Series1;    // measured points
    dopas::ChartSeries* Series2;    // fitted curve
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;   // "Funkcja :"
    QWidget* TabSheet2 = nullptr;   // "Bledy :"
    QCustomPlot* Chart2 = nullptr;  // deviation chart
    dopas::ChartSeries* Series3;    // deviations
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Zapiszwykresdopliku1 = nullptr;
    dopas::TFileDialog SavePictureDialog1;

    // Text of status bar panel 0 or 1.
    QString PanelText(int index) const;
    // Zoom and pan of Chart1 and Chart2.
    dopas::ChartZoomPan* Zoom1() const { return zoom1_; }
    dopas::ChartZoomPan* Zoom2() const { return zoom2_; }

    void FormResize();
    void FormCreate();
    // The readout of the point under the mouse cursor.
    void Chart1MouseMove();
    // Saves the active page's chart as a bitmap file; a file that cannot be
    // written throws dopas::EFCreateError.
    void Zapiszwykresdopliku1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildChart1();
    void BuildChart2();
    void BuildStatusBar();
    // Run before each redraw: margins, data, ranges and labels follow the
    // window's size and the series.
    void PrepareChart1();
    void PrepareChart2();
    void UpdateBottomLabels();
    void ShowPopupMenu(QPoint globalPos);

    dopas::PointsPlottable* points_ = nullptr;
    QCPGraph* curve_ = nullptr;
    dopas::Bar3DPlottable* bars_ = nullptr;
    dopas::Walls3D* walls_ = nullptr;
    QSharedPointer<QCPAxisTicker> numericTicker_;
    QSharedPointer<QCPAxisTickerText> labelTicker_;
    dopas::ChartZoomPan* zoom1_ = nullptr;
    dopas::ChartZoomPan* zoom2_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    bool curveChanged_ = true;
    bool placedFrame_ = false;
};

extern TForm3* Form3;
