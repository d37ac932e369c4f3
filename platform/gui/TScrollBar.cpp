#include "platform/gui/TScrollBar.h"

#include <QKeyEvent>

#include "platform/Errors.h"

namespace dopas {

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    // A scroll bar takes part in the tab order and answers the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
}

void TScrollBar::SetPosition(int position) {
    // QAbstractSlider clamps to the range and does nothing for an unchanged value.
    setValue(position);
}

void TScrollBar::SetMin(int min) {
    if (min > maximum()) throw Exception("Scroll bar property out of range");
    // setRange puts the new range in place first and then moves the
    // position into it, so the change handler sees the new range.
    setRange(min, maximum());
}

void TScrollBar::SetMax(int max) {
    if (max < minimum()) throw Exception("Scroll bar property out of range");
    setRange(minimum(), max);
}

void TScrollBar::sliderChange(SliderChange change) {
    QScrollBar::sliderChange(change);
    // QAbstractSlider calls this with SliderValueChange only once the value
    // has really changed (by code or by the user), before it emits
    // valueChanged; the handler thus runs inside the setting call.
    if (change == SliderValueChange && onChange_) onChange_();
}

// The keys of a desktop scroll bar: Left and Up one step back, Right and
// Down one step on, Page Up and Page Down a large step, Home and End to the
// bounds. (QScrollBar inverts its keys, so Left would move on.)
void TScrollBar::keyPressEvent(QKeyEvent* event) {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: action = SliderSingleStepSub; break;
        case Qt::Key_Right:
        case Qt::Key_Down: action = SliderSingleStepAdd; break;
        case Qt::Key_PageUp: action = SliderPageStepSub; break;
        case Qt::Key_PageDown: action = SliderPageStepAdd; break;
        case Qt::Key_Home: action = SliderToMinimum; break;
        case Qt::Key_End: action = SliderToMaximum; break;
        default: QScrollBar::keyPressEvent(event); return;
    }
    triggerAction(action);
    event->accept();
}

}  // namespace dopas
