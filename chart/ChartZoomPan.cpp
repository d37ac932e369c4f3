/*
 * Zoom and pan for one QCustomPlot, driven by an event filter that sees mouse presses, moves,
 * releases and wheel turns but never consumes them. Press records the button, the pixel origin and
 * the axis ranges. Move then either sizes the rubber band (left button) or shifts the ranges by
 * the pointer's travel in data units (right button). Release turns a left drag into an animated
 * zoom or a return to the full view, and a right click into the context menu. ZoomTo and
 * AnimationStep share the from/to ranges and the timer, which a pan or the wheel stops. zoomed_ is
 * what the charts read to keep the user's ranges instead of rescaling.
 */
#include "chart/ChartZoomPan.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

namespace dopas {

namespace {

// Both ends are interpolated linearly: t = 0 gives from and t = 1 gives to. For example, from
// [0,10] to [2,4] at t = 0.5 gives [1,7].
QCPRange Between(const QCPRange& from, const QCPRange& to, double t) {
    return QCPRange(from.lower + (to.lower - from.lower) * t, from.upper + (to.upper - from.upper) * t);
}

// `range` scaled by `factor` about `centre`, which keeps its place.
QCPRange ScaledAbout(const QCPRange& range, double centre, double factor) {
    // Example: range [0,10] about centre 2 with factor 0.85 gives [0.3, 8.8], and 2 still sits at
    // the same place in the range.
    return QCPRange(centre + (range.lower - centre) * factor, centre + (range.upper - centre) * factor);
}

}  // namespace

// The chart is the parent, so the handler goes when the chart goes. The rubber band is a child
// widget drawn over the chart.
ChartZoomPan::ChartZoomPan(QCustomPlot* chart, std::function<void()> redraw, std::function<void(QPoint)> contextMenu)
    : QObject(chart),
      chart_(chart),
      redraw_(std::move(redraw)),
      contextMenu_(std::move(contextMenu)),
      band_(new QRubberBand(QRubberBand::Rectangle, chart)) {
    chart->installEventFilter(this);
    // PreventContextMenu stops the widget's own context menu event, so the menu opens only from
    // Release, once the right button comes up without a drag.
    chart->setContextMenuPolicy(Qt::PreventContextMenu);
    // Fifteen milliseconds per step over kAnimationSteps = 8 steps makes the zoom take about 120
    // ms.
    timer_.setInterval(15);
    connect(&timer_, &QTimer::timeout, this, &ChartZoomPan::AnimationStep);
}

void ChartZoomPan::ZoomTo(const QCPRange& x, const QCPRange& y) {
    // The start ranges are the ones shown now, so a zoom begun after a pan, or during an
    // animation, moves on from what is on screen.
    zoomed_ = true;
    fromX_ = chart_->xAxis->range();
    fromY_ = chart_->yAxis->range();
    toX_ = x;
    toY_ = y;
    step_ = 0;
    timer_.start();
}

// No range is set here: clearing zoomed_ lets the next Prepare fit the data, and the redraw asks
// for that Prepare.
void ChartZoomPan::UndoZoom() {
    timer_.stop();
    zoomed_ = false;
    redraw_();
}

void ChartZoomPan::AnimationStep() {
    ++step_;
    // The last step sets the exact target instead of an interpolated value. For example, step 4 of
    // 8 gives t = 0.5, the halfway ranges.
    const double t = static_cast<double>(step_) / kAnimationSteps;
    chart_->xAxis->setRange(step_ == kAnimationSteps ? toX_ : Between(fromX_, toX_, t));
    chart_->yAxis->setRange(step_ == kAnimationSteps ? toY_ : Between(fromY_, toY_, t));
    if (step_ == kAnimationSteps) timer_.stop();
    redraw_();
}

bool ChartZoomPan::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chart_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: Press(static_cast<QMouseEvent*>(event)); break;
            case QEvent::MouseMove: Move(static_cast<QMouseEvent*>(event)); break;
            case QEvent::MouseButtonRelease: Release(static_cast<QMouseEvent*>(event)); break;
            case QEvent::Wheel: Wheel(static_cast<QWheelEvent*>(event)); break;
            default: break;
        }
    }
    return false;  // the chart still sees every event (the readout follows moves)
}

void ChartZoomPan::Press(QMouseEvent* event) {
    // A second button pressed while one is held is ignored until that one is released.
    if (button_ != Qt::NoButton) return;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    button_ = event->button();
    origin_ = event->position().toPoint();
    dragged_ = false;
    panX_ = chart_->xAxis->range();
    panY_ = chart_->yAxis->range();
}

void ChartZoomPan::Move(QMouseEvent* event) {
    if (button_ == Qt::NoButton) return;
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - origin_;
    // Once the pointer passes the threshold, dragged_ stays true even if it comes back near the
    // origin.
    if (std::abs(delta.x()) >= kMinimumDrag || std::abs(delta.y()) >= kMinimumDrag) dragged_ = true;
    if (!dragged_) return;
    if (button_ == Qt::LeftButton) {
        band_->setGeometry(QRect(origin_, at).normalized());
        band_->show();
        return;
    }
    // Pan: the data follow the pointer.
    timer_.stop();
    zoomed_ = true;
    const QCPAxis* x = chart_->xAxis;
    const QCPAxis* y = chart_->yAxis;
    // The offset is origin minus pointer, so moving the pointer right lowers the range and the
    // data follow it. Each move is taken from panX_ and panY_ as they were at the press, and sets
    // the range anew instead of adding to the previous move.
    const double dx = x->pixelToCoord(origin_.x()) - x->pixelToCoord(at.x());
    const double dy = y->pixelToCoord(origin_.y()) - y->pixelToCoord(at.y());
    chart_->xAxis->setRange(panX_.lower + dx, panX_.upper + dx);
    chart_->yAxis->setRange(panY_.lower + dy, panY_.upper + dy);
    redraw_();
}

void ChartZoomPan::Release(QMouseEvent* event) {
    // Releases of other buttons are ignored; the drag ends only when its own button comes up.
    if (event->button() != button_) return;
    const Qt::MouseButton button = button_;
    button_ = Qt::NoButton;
    band_->hide();
    const QPoint at = event->position().toPoint();
    if (button == Qt::RightButton) {
        // After a right-button drag, the pan has already been applied, so the release just ends
        // it.
        if (!dragged_ && contextMenu_) contextMenu_(chart_->mapToGlobal(at));
        return;
    }
    if (!dragged_) return;
    // Going up or to the left on either axis returns to the full view, even when the other axis
    // went down or to the right.
    if (at.x() < origin_.x() || at.y() < origin_.y()) {
        UndoZoom();
        return;
    }
    // A rectangle too small on either side zooms nothing; for example, 50 pixels wide but 2 tall.
    if (at.x() - origin_.x() < kMinimumDrag || at.y() - origin_.y() < kMinimumDrag) return;
    const QCPAxis* x = chart_->xAxis;
    const QCPAxis* y = chart_->yAxis;
    // Pixel y grows downward, so the release's lower edge gives the lower value and the origin's
    // top edge the upper one.
    ZoomTo(QCPRange(x->pixelToCoord(origin_.x()), x->pixelToCoord(at.x())),
           QCPRange(y->pixelToCoord(at.y()), y->pixelToCoord(origin_.y())));
}

void ChartZoomPan::Wheel(QWheelEvent* event) {
    // Not while a button drags: the pan or the zoom rectangle started from
    // the ranges as they were.
    const int delta = event->angleDelta().y();
    if (button_ != Qt::NoButton || delta == 0) return;
    // A running zoom animation ends at its target first, so the wheel
    // scales the view the user asked for. 120 is one notch; finer wheels
    // send parts of it.
    if (timer_.isActive()) {
        timer_.stop();
        chart_->xAxis->setRange(toX_);
        chart_->yAxis->setRange(toY_);
    }
    zoomed_ = true;
    // For example, a delta of 120 gives 0.85, so the range shrinks to 85 percent; -120 gives about
    // 1.176; a fine wheel's 60 gives about 0.922.
    const double factor = std::pow(kWheelFactor, delta / 120.0);
    const QPointF at = event->position();
    QCPAxis* x = chart_->xAxis;
    QCPAxis* y = chart_->yAxis;
    // Each axis scales about the data value under the pointer on that axis, so the point under the
    // pointer stays put.
    x->setRange(ScaledAbout(x->range(), x->pixelToCoord(at.x()), factor));
    y->setRange(ScaledAbout(y->range(), y->pixelToCoord(at.y()), factor));
    redraw_();
}

}  // namespace dopas
