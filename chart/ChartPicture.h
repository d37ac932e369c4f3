#pragma once
// Pictures of a chart as it is shown (zoom included) at its current size on
// white: a raster image, or the encoded bytes of a file in one of the
// formats the chart can be saved in. The bytes are made in memory, so the
// caller writes the file in one go.

#include <QByteArray>
#include <QImage>
#include <QString>

class QCustomPlot;

namespace dopas {

enum class ChartFormat { Bmp, Png, Svg, Pdf };

// The save dialog's filter: bitmaps first, the default type.
QString ChartFileFilter();
// The format a file name asks for by its extension, in any letter case;
// a name without a known extension is a bitmap.
ChartFormat ChartFormatOf(const QString& fileName);

// The chart's picture as pixels, one per pixel of the chart.
QImage ChartImage(QCustomPlot* chart);
// The file's bytes in `format`: BMP and PNG hold the pixels, SVG and PDF
// draw the chart as vectors on a page of the chart's size (1 pixel = 1 CSS
// pixel in SVG, 1 point in PDF). Returns an empty array with `error` set when
// the picture cannot be made.
QByteArray EncodeChart(QCustomPlot* chart, ChartFormat format, QString& error);

}  // namespace dopas
