/*
 * Builds the labelled scroll bars for the point count and the degree and ties them to the point
 * model. A move of the count bar only asks the model for a count; the labels, the bar and the
 * degree's maximum change when the model's countChanged arrives, through ShowCount. Both paths,
 * like a degree move, end by emitting changed.
 */
#include "mainwindow/CountPanel.h"

#include "mainwindow/Controls.h"
#include "mainwindow/PointModel.h"
#include "widgets/Application.h"
#include "widgets/ScrollBar.h"

namespace dopas {

CountPanel::CountPanel(QWidget* panel, PointModel& model) : QObject(panel), model_(model) {
    QLabel* countCaption = NewLabel(panel, QStringLiteral("Ilosc punktów funkcji :"), 16, 8);
    countLabel_ = NewLabel(panel, QString(), 128, 8, "pointCountLabel");
    countBar_ = new ScrollBar(Qt::Horizontal, panel);
    countBar_->setObjectName(QStringLiteral("pointCountBar"));
    countBar_->setGeometry(16, 24, 129, 16);
    // The count bar's range is the model's, so a position it gives is one the model allows.
    countBar_->SetRange(PointModel::kMinCount, PointModel::kMaxCount);
    countBar_->SetPosition(model_.Count());
    countBar_->SetLargeChange(10);
    countBar_->SetSmallChange(1);
    // The caption texts end in " :", which Caption cuts off: the bar's accessible name is "Ilosc
    // punktów funkcji".
    Caption(countCaption, countBar_);
    QLabel* degreeCaption = NewLabel(panel, QStringLiteral("Stopien wielomianu :"), 16, 48);
    degreeLabel_ = NewLabel(panel, QString(), 120, 48, "degreeLabel");
    degreeBar_ = new ScrollBar(Qt::Horizontal, panel);
    degreeBar_->setObjectName(QStringLiteral("degreeBar"));
    degreeBar_->setGeometry(16, 64, 129, 16);
    // The maximum of the design; ShowCount sets the one that holds.
    degreeBar_->SetRange(1, 100);
    degreeBar_->SetPosition(1);
    degreeBar_->SetLargeChange(1);
    degreeBar_->SetSmallChange(1);
    Caption(degreeCaption, degreeBar_);

    // No label is set here; the count shown waits for the model's answer below.
    Connect(countBar_, &ScrollBar::positionChanged, this, [this] { model_.SetCount(countBar_->Position()); });
    connect(&model_, &PointModel::countChanged, this, [this](int count) {
        ShowCount(count);
        // ShowCount runs first so that listeners see the new labels and degree maximum; when the
        // degree is pulled down, changed may come twice for one count change.
        emit changed();
    });
    Connect(degreeBar_, &ScrollBar::positionChanged, this, [this] {
        SetNumber(degreeLabel_, degreeBar_->Position());
        emit changed();
    });
}

int CountPanel::Degree() const { return degreeBar_->Position(); }

void CountPanel::SetDegree(int degree) { degreeBar_->SetPosition(degree); }

// The bar already stands at the count when the user moved it; the degree's
// new maximum pulls the degree down when it lies above, which runs the
// degree bar's change at once.
void CountPanel::ShowCount(int count) {
    countBar_->SetPosition(count);
    degreeBar_->SetMax(count - 1);
    SetNumber(countLabel_, count);
    // The degree label is read after SetMax, so it shows the degree as pulled down.
    SetNumber(degreeLabel_, degreeBar_->Position());
}

void CountPanel::SetLocked(bool locked) {
    countBar_->setEnabled(!locked);
    degreeBar_->setEnabled(!locked);
}

void CountPanel::ChainTabOrder(QWidget* next) {
    QWidget::setTabOrder(countBar_, degreeBar_);
    QWidget::setTabOrder(degreeBar_, next);
}

}  // namespace dopas
