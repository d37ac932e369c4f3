/*
 * Keeps a window's outer rectangle, frame included, where it is wanted. The constructor sizes the
 * client area to the primary screen's work area at the origin and starts filtering the window's
 * events. Each Show sets the wanted rectangle (the first time from the current client rectangle)
 * and opens a placing period of kPlacingTime milliseconds. During that period, a Move or Resize
 * that changes the frame margins queues ApplyWantedFrame. A non-spontaneous Hide in the normal
 * state records where the user left the window.
 */
#include "chart/WorkAreaPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace dopas {

namespace {

// How long after a show the window waits for its frame to arrive.
constexpr int kPlacingTime = 1500;

}  // namespace

WorkAreaPlacement::WorkAreaPlacement(QWidget* window) : QObject(window), window_(window) {
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    window_->move(0, 0);
    window_->resize(workArea.size());
    window_->installEventFilter(this);
}

QMargins WorkAreaPlacement::FrameMargins() const {
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    // Each side's frame width; a client area at (8,31) inside a frame at (0,0) gives a left margin
    // of 8 and a top margin of 31.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void WorkAreaPlacement::ApplyWantedFrame() {
    frameMargins_ = FrameMargins();
    // The margins are recorded even when nothing moves, so later Move/Resize events compare
    // against the current frame; hidden, maximized, full-screen or minimized windows keep their
    // geometry.
    if (!window_->isVisible() || window_->isMaximized() || window_->isFullScreen() || window_->isMinimized()) return;
    if (window_->frameGeometry() == wantedFrame_) return;
    window_->move(wantedFrame_.topLeft());
    // resize sets the client size, so the frame widths are taken off the wanted outer size.
    window_->resize(wantedFrame_.size().shrunkBy(frameMargins_));
}

void WorkAreaPlacement::Shown() {
    // The first show takes the placement's rectangle as the outer one.
    if (!shownBefore_) wantedFrame_ = QRect(window_->pos(), window_->size());
    shownBefore_ = true;
    placing_ = true;
    ApplyWantedFrame();
    QTimer::singleShot(kPlacingTime, this, [this] { placing_ = false; });
}

bool WorkAreaPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Show: Shown(); break;
        case QEvent::Hide:
            // Only a hide the program asks for, in the normal state, keeps the frame rectangle for
            // the next show.
            if (!event->spontaneous() && window_->windowState() == Qt::WindowNoState)
                wantedFrame_ = window_->frameGeometry();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (placing_ && FrameMargins() != frameMargins_)
                QTimer::singleShot(0, this, [this] { ApplyWantedFrame(); });
            break;
        default: break;
    }
    return false;
}

}  // namespace dopas
