#pragma once
// The walls of a three-dimensional chart in oblique projection: the plot
// area is the front; the back wall lies `depth` pixels up and to the right,
// framed and unfilled; the left wall joins them in its own colour and the
// bottom wall in white.

#include <qcustomplot.h>

namespace dopas {

class Walls3D : public QCPLayerable {
    Q_OBJECT
public:
    Walls3D(QCPAxisRect* plotArea, QColor leftWall, QColor frame);
    void SetDepth(int depth) { depth_ = depth; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

private:
    QCPAxisRect* plotArea_;
    QColor leftWall_;
    QColor frame_;
    int depth_ = 0;
};

}  // namespace dopas
