#pragma once
// Mouse zoom and pan of a chart: dragging a rectangle down and to the right
// with the left button zooms into it, animated in eight steps; dragging up
// or to the left returns to the full view; dragging with the right button
// pans; the right button released without a drag opens the context menu;
// the mouse wheel zooms in (forward) or out (backward) around the pointer.
// A zoomed or panned chart keeps its ranges until the full view is asked
// for; otherwise the chart fits its ranges to the data. Every change of the
// view asks for a redraw through the function it is given, which queues it
// (and lets a hidden chart wait): none is drawn inside a handler.

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <qcustomplot.h>

class QRubberBand;

namespace dopas {

class ChartZoomPan : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnimationSteps = 8;
    // A drag shorter than this (in pixels, both ways) zooms nothing and, with
    // the right button, still counts as a click.
    static constexpr int kMinimumDrag = 3;
    // The share of each axis's range one wheel notch forward keeps; a notch
    // backward divides by it.
    static constexpr double kWheelFactor = 0.85;

    ChartZoomPan(QCustomPlot* chart, std::function<void()> redraw, std::function<void(QPoint globalPos)> contextMenu);

    // True while the chart shows ranges of the user's choosing.
    bool Zoomed() const { return zoomed_; }
    // Zooms to the given ranges, animated.
    void ZoomTo(const QCPRange& x, const QCPRange& y);
    // Back to the ranges that fit the data (from the next redraw on).
    void UndoZoom();
    bool Animating() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Press(QMouseEvent* event);
    void Move(QMouseEvent* event);
    void Release(QMouseEvent* event);
    void Wheel(QWheelEvent* event);
    void AnimationStep();

    QCustomPlot* chart_;
    std::function<void()> redraw_;
    std::function<void(QPoint)> contextMenu_;
    QRubberBand* band_;
    Qt::MouseButton button_ = Qt::NoButton;
    QPoint origin_;
    QCPRange panX_, panY_;  // ranges when the pan began
    bool dragged_ = false;
    bool zoomed_ = false;

    QTimer timer_;
    int step_ = 0;
    QCPRange fromX_, fromY_, toX_, toY_;
};

}  // namespace dopas
