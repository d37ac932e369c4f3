#pragma once
// The function chart: the measured points as circles in their own colours
// and the fitted curve as a green line, over the same axes; the bottom axis
// shows the points' text labels where they do not overlap. Each series of
// the plot data it draws is one plottable here, on the series layer: a
// further one (a band around the curve, say) is one more plottable made in
// the constructor and redrawn when its series changes.

#include <QSharedPointer>
#include <functional>

#include "chart/ChartView.h"

class QCPAxisTicker;
class QCPAxisTickerText;
class QCPGraph;

namespace dopas {

namespace fit {
class ChartSeries;
struct PlotData;
}  // namespace fit
class PointsPlottable;

// A point of a series under the mouse cursor.
struct SeriesHit {
    const fit::ChartSeries* series = nullptr;  // null: nothing is hit
    int index = -1;
    bool measured = false;  // a measured point, not a sample of the curve
};

class FunctionChart : public ChartView {
    Q_OBJECT
public:
    // `newData` runs when the measured points are emptied for a new
    // computation, once the chart has gone back to the whole view.
    FunctionChart(QWidget* page, fit::PlotData& plot, std::function<void(QPoint globalPos)> contextMenu,
                  std::function<void()> newData);
    ~FunctionChart() override;

    // What lies under `cursor` (in the chart's pixels): a measured point
    // wins over the curve, whose hit is the left sample of the segment under
    // the cursor. Only what is drawn counts: points outside the visible x
    // range, and measured points outside the visible y range, are not hit.
    SeriesHit HitAt(QPoint cursor) const;

    // The shaded bands around the curve, from the accurate fit at 95 %: of
    // the mean response (confidence) and of one new measurement
    // (prediction). Off at first; the readout never looks at them.
    void ShowBands(bool confidence, bool prediction);
    // A checked fit is there to draw bands from.
    bool BandsAvailable() const;
    // What the chart draws beside the report's series now: the bands that
    // are on and exist, and (when the report is unreliable) the accurate
    // curve with its legend.
    bool ConfidenceBandDrawn() const;
    bool PredictionBandDrawn() const;
    bool AccurateCurveDrawn() const;

protected:
    void Prepare() override;

private:
    void UpdateBottomLabels();
    // Fills the bands and the accurate curve at the curve's samples, or
    // empties those not drawn (so that they take no part in the axes).
    void UpdateAccurateSeries();

    fit::PlotData& plot_;
    PointsPlottable* points_ = nullptr;
    QCPGraph* curve_ = nullptr;
    bool curveChanged_ = true;  // the curve's samples are to be copied into curve_
    QCPGraph* confidenceUpper_ = nullptr;  // filled down to confidenceLower_
    QCPGraph* confidenceLower_ = nullptr;
    QCPGraph* predictionUpper_ = nullptr;  // filled down to predictionLower_
    QCPGraph* predictionLower_ = nullptr;
    QCPGraph* accurateCurve_ = nullptr;    // dashed, when the report is unreliable
    bool confidenceShown_ = false;
    bool predictionShown_ = false;
    bool accurateChanged_ = true;  // the bands and the accurate curve are to be filled anew
    QSharedPointer<QCPAxisTicker> numericTicker_;
    QSharedPointer<QCPAxisTickerText> labelTicker_;
};

}  // namespace dopas
