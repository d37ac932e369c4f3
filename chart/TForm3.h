#pragma once
// The chart window "Wykres": the measured points with the fitted curve, and
// the deviations as bars, on two pages.

#include <QWidget>

#include "chart/ChartSeries.h"

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* owner = nullptr);
    ~TForm3() override;

    dopas::ChartSeries* Series1;  // measured points
    dopas::ChartSeries* Series2;  // fitted curve
    dopas::ChartSeries* Series3;  // deviations
};

extern TForm3* Form3;
