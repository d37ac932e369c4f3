#pragma once
// The deviation chart: the deviation at each point as a three-dimensional
// bar with its value as a mark, between walls drawn in oblique projection.

#include <functional>

#include "chart/ChartView.h"

namespace dopas {

namespace fit {
class ChartSeries;
}
class Bar3DPlottable;
class Walls3D;

class DeviationChart : public ChartView {
    Q_OBJECT
public:
    DeviationChart(QWidget* page, fit::ChartSeries& deviations, std::function<void(QPoint globalPos)> contextMenu);
    ~DeviationChart() override;

protected:
    void Prepare() override;

private:
    fit::ChartSeries& deviations_;
    Walls3D* walls_ = nullptr;
    Bar3DPlottable* bars_ = nullptr;
};

}  // namespace dopas
