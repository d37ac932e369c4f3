#include "chart/TForm3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* owner)
    : QWidget(owner, Qt::Window),
      Series1(new dopas::ChartSeries),
      Series2(new dopas::ChartSeries),
      Series3(new dopas::ChartSeries) {
    setWindowTitle(QStringLiteral("Wykres"));
}

TForm3::~TForm3() {
    delete Series1;
    delete Series2;
    delete Series3;
}
