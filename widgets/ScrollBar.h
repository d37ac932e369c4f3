#pragma once
// A scroll bar whose position always lies within its range and which
// announces every real change of its position (positionChanged) at once,
// inside the call that changed it and after a new range is in place; the
// user's moves are announced the same way. Setting the present position
// announces nothing. The keys are a desktop scroll bar's, and a focused bar
// shows its focus.
//
// The position and range are reached through this class's setters only:
// QAbstractSlider's own setters are hidden, so there is one way to each
// state.

#include <QScrollBar>

namespace dopas {

class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Position() const { return QScrollBar::value(); }
    int Min() const { return QScrollBar::minimum(); }
    int Max() const { return QScrollBar::maximum(); }
    // Each setter moves the position to the nearer bound when it falls
    // outside the range. A maximum below the minimum (or the reverse) is
    // refused with an Exception and changes nothing.
    void SetPosition(int position);
    void SetMin(int min);
    void SetMax(int max);
    void SetRange(int min, int max);

    void SetSmallChange(int step) { QScrollBar::setSingleStep(step); }
    void SetLargeChange(int step) { QScrollBar::setPageStep(step); }

signals:
    void positionChanged(int position);

protected:
    void sliderChange(SliderChange change) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    using QScrollBar::setMaximum;
    using QScrollBar::setMinimum;
    using QScrollBar::setRange;
    using QScrollBar::setSliderPosition;
    using QScrollBar::setValue;
};

}  // namespace dopas
