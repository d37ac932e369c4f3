#include "widgets/ScrollBar.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/Errors.h"

namespace dopas {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    // A scroll bar takes part in the tab order and answers the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
}

void ScrollBar::SetPosition(int position) {
    // QAbstractSlider clamps to the range and does nothing for an unchanged value.
    QScrollBar::setValue(position);
}

void ScrollBar::SetMin(int min) { SetRange(min, Max()); }

void ScrollBar::SetMax(int max) { SetRange(Min(), max); }

void ScrollBar::SetRange(int min, int max) {
    if (max < min) throw Exception("Scroll bar property out of range");
    // setRange puts the new range in place first and then moves the
    // position into it, so a listener sees the new range.
    QScrollBar::setRange(min, max);
}

void ScrollBar::sliderChange(SliderChange change) {
    QScrollBar::sliderChange(change);
    // QAbstractSlider calls this with SliderValueChange only once the value
    // has really changed (by code or by the user), inside the setting call.
    if (change == SliderValueChange) emit positionChanged(Position());
}

// The keys of a desktop scroll bar: Left and Up one step back, Right and
// Down one step on, Page Up and Page Down a large step, Home and End to the
// bounds. (QScrollBar inverts its keys, so Left would move on.)
void ScrollBar::keyPressEvent(QKeyEvent* event) {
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

// Styles draw no focus on a scroll bar, so a bar reached by Tab would look
// like any other: a dotted frame inside its edge shows the keyboard focus.
void ScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

}  // namespace dopas
