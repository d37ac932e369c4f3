#pragma once
// What the function chart and the deviation chart share: a QCustomPlot that
// fills its page, white, with the window's axis style and a layer for the
// series above the axes and the frame; zoom and pan by mouse with the
// chart menu; and drawing only what can be seen. A redraw asked for while
// the chart is hidden (its window closed or never opened, or its page not
// the current one) waits, and the chart is redrawn once when it shows.

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

class QCPLayerable;
class QCustomPlot;
class QFont;
class QWidget;

namespace dopas {

class ChartZoomPan;

class ChartView : public QObject {
    Q_OBJECT
public:
    // Puts a chart named `objectName` on `page`; `contextMenu` opens the
    // chart menu at a global position.
    ChartView(QWidget* page, const QString& objectName, std::function<void(QPoint globalPos)> contextMenu);

    QCustomPlot* Plot() const { return plot_; }
    ChartZoomPan* Zoom() const { return zoom_; }

    // Queues one redraw while the chart can be seen; otherwise the chart is
    // redrawn when it next shows.
    void Redraw();
    // Back to the ranges that fit the data, for data that are new.
    void ShowWhole();

protected:
    // The colour of the frame around the plot area (the walls of the
    // 3-D chart).
    static inline const QColor kSilver{192, 192, 192};
    // The font of the axis labels.
    static QFont AxisFont();
    // Draws `series` on the layer above the axes and the frame, so that a
    // point at the edge of the plot area shows whole.
    void OnSeriesLayer(QCPLayerable* series);
    // Margins of `share` of the chart's width (left and right) and height
    // (top and bottom) around the plot area.
    void SetMarginShare(double share);
    // Lays the chart out now, so that ticks and labels can be worked out for
    // the plot area this redraw will have.
    void LayOut();
    // Run before each redraw: margins, data, ranges and labels follow the
    // chart's size and the series.
    virtual void Prepare() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Queues the wanted redraw when the chart can be seen.
    void QueueRedraw();

    QCustomPlot* plot_;
    ChartZoomPan* zoom_;
    bool redrawWanted_ = true;  // asked for (or never drawn) and not drawn since
    bool redrawQueued_ = false;
};

}  // namespace dopas
