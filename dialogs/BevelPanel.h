#pragma once
// A flat panel with a one-pixel outer and a one-pixel inner bevel, each
// raised or lowered, drawn over its own background colour.

#include <QColor>
#include <QWidget>

namespace dopas {

class BevelPanel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { Raised, Lowered };

    BevelPanel(QColor colour, Bevel outer, Bevel inner, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    Bevel outer_;
    Bevel inner_;
};

}  // namespace dopas
