#include "chart/ChartPicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <qcustomplot.h>

namespace dopas {

namespace {

// SVG measures in CSS pixels of 1/96 inch; a PDF page in points of 1/72 inch.
constexpr int kSvgResolution = 96;
constexpr int kPdfResolution = 72;
constexpr double kPdfMarginMm = 10;

// Draws the chart on a vector device whose page has the chart's size in the
// device's units: the chart's (white) background, then every layer, laid
// out for the chart's own size, one chart pixel to one unit.
bool DrawVectors(QCustomPlot* chart, QPaintDevice* device, const QRect& viewport = QRect()) {
    QCPPainter painter;
    if (!painter.begin(device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    if (!viewport.isNull()) painter.setViewport(viewport);
    painter.setWindow(QRect(QPoint(0, 0), chart->size()));
    // White where the chart paints nothing, as in the bitmap.
    painter.fillRect(QRect(QPoint(0, 0), chart->size()), Qt::white);
    chart->toPainter(&painter, chart->width(), chart->height());
    return painter.end();
}

QByteArray Raster(QCustomPlot* chart, const char* format, QString& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (writer.write(ChartImage(chart))) return bytes;
    error = writer.errorString();
    return {};
}

QByteArray Svg(QCustomPlot* chart, QString& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(kSvgResolution);
    generator.setSize(chart->size());
    generator.setViewBox(QRect(QPoint(0, 0), chart->size()));
    generator.setTitle(QStringLiteral("Wykres"));
    if (DrawVectors(chart, &generator)) return bytes;
    error = QStringLiteral("the SVG picture could not be drawn");
    return {};
}

// A PDF document of one A4 landscape page: the chart as large as the page's
// margins allow, its proportions kept, centred.
QByteArray Pdf(QCustomPlot* chart, QString& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(QStringLiteral("Wykres"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                         QPageLayout::Millimeter));
        const QRect area = writer.pageLayout().paintRectPixels(kPdfResolution);
        QSize fitted = chart->size();
        fitted.scale(area.size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
        if (!DrawVectors(chart, &writer, target)) {
            error = QStringLiteral("the PDF document could not be drawn");
            return {};
        }
    }  // the writer's end of the document is in the buffer once the painter ended
    return bytes;
}

}  // namespace

QString ChartFileFilter() {
    // "Bitmaps (*.bmp)" is the program's own text, kept as it always was.
    return QStringLiteral("Bitmaps (*.bmp);;Obraz PNG (*.png);;Rysunek SVG (*.svg);;Dokument PDF (*.pdf)");
}

ChartFormat ChartFormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) return ChartFormat::Png;
    if (suffix == QLatin1String("svg")) return ChartFormat::Svg;
    if (suffix == QLatin1String("pdf")) return ChartFormat::Pdf;
    return ChartFormat::Bmp;
}

QImage ChartImage(QCustomPlot* chart) { return chart->toPixmap(chart->width(), chart->height()).toImage(); }

QByteArray EncodeChart(QCustomPlot* chart, ChartFormat format, QString& error) {
    switch (format) {
        case ChartFormat::Png: return Raster(chart, "png", error);
        case ChartFormat::Svg: return Svg(chart, error);
        case ChartFormat::Pdf: return Pdf(chart, error);
        case ChartFormat::Bmp: break;
    }
    return Raster(chart, "bmp", error);
}

}  // namespace dopas
