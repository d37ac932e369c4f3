#pragma once
// Places a window as the chart window opens: its outer rectangle, frame
// included, at the screen's origin with the size of the desktop's work
// area. Until the window is first shown its frame is not known, so the
// client area takes the whole rectangle; the first show puts the frame
// inside it. Under a window manager the frame arrives after the window is
// shown: for a while after each show, when the frame's size becomes known
// (or changes), the outer rectangle is put right again. A move or resize
// that leaves the frame as it was is the user's, and stays; a later show
// brings the window back where the user left it.

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

namespace dopas {

class WorkAreaPlacement : public QObject {
    Q_OBJECT
public:
    // Places `window` at once and follows its shows, hides, moves and
    // resizes from then on; a child of the window.
    explicit WorkAreaPlacement(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shown();
    // Makes the outer rectangle the wanted one. Does nothing once it is, so
    // the moves and resizes it causes end.
    void ApplyWantedFrame();
    QMargins FrameMargins() const;

    QWidget* window_;
    QRect wantedFrame_;      // the outer rectangle, frame included, to show the window in
    QMargins frameMargins_;  // the frame's widths when the rectangle was last applied
    bool shownBefore_ = false;
    bool placing_ = false;   // just shown: the frame may still be arriving
};

}  // namespace dopas
