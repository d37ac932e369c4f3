#pragma once
// The point count and the degree, in the main window's upper left panel.
// The count bar and its label show the point model's count, and a move of
// the bar asks the model for that count; the count comes back from the
// model (countChanged), so it is set in one place and nothing sets it
// twice. The degree bar holds the degree, 1 to one less than the count: a
// lower count pulls it down with it.

#include <QObject>

class QLabel;
class QWidget;

namespace dopas {

class PointModel;
class ScrollBar;

class CountPanel : public QObject {
    Q_OBJECT
public:
    // Builds the controls inside `panel`.
    CountPanel(QWidget* panel, PointModel& model);

    int Degree() const;
    // Moves the degree bar, as the user would.
    void SetDegree(int degree);
    // Shows a count of the model: the labels, the count bar, the degree's
    // maximum.
    void ShowCount(int count);
    // While locked, neither bar moves.
    void SetLocked(bool locked);
    // The count bar, then the degree bar, then `next` in the tab order.
    void ChainTabOrder(QWidget* next);

signals:
    // The point count or the degree changed.
    void changed();

private:
    PointModel& model_;
    QLabel* countLabel_;
    ScrollBar* countBar_;
    QLabel* degreeLabel_;
    ScrollBar* degreeBar_;
};

}  // namespace dopas
