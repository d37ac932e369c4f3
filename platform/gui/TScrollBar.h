#pragma once
// A scroll bar whose position always lies within its range and whose change
// handler runs exactly when the position really changes: at once, inside the
// call that changed it (after a new range is in place), and the same way for
// the user's moves. Setting the present position runs nothing.

#include <QScrollBar>
#include <functional>

namespace dopas {

class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Position() const { return value(); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    // Each setter moves the position to the nearer bound when it falls
    // outside the range. A maximum below the minimum (or the reverse) is
    // refused with an Exception and changes nothing.
    void SetPosition(int position);
    void SetMin(int min);
    void SetMax(int max);

    int SmallChange() const { return singleStep(); }
    int LargeChange() const { return pageStep(); }
    void SetSmallChange(int step) { setSingleStep(step); }
    void SetLargeChange(int step) { setPageStep(step); }

    // OnChange: the handler of every real change of the position.
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

protected:
    void sliderChange(SliderChange change) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onChange_;
};

}  // namespace dopas
