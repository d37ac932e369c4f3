#include "chart/ChartView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <cmath>
#include <qcustomplot.h>

#include "chart/ChartZoomPan.h"
#include "widgets/Fonts.h"

namespace dopas {

namespace {

const QString kSeriesLayer = QStringLiteral("series");

// Left and bottom axes in black without grid or minor ticks; the top and
// right axes only draw the frame of the plot area, in `frame`.
void StyleAxes(QCustomPlot* chart, const QFont& font, const QColor& frame) {
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) {
        axis->grid()->setVisible(false);
        axis->setSubTicks(false);
        axis->setTickLength(0, 4);
        axis->setBasePen(QPen(Qt::black, 1));
        axis->setTickPen(QPen(Qt::black, 1));
        axis->setTickLabelFont(font);
        axis->setTickLabelColor(Qt::black);
    }
    for (QCPAxis* axis : {chart->xAxis2, chart->yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
        axis->grid()->setVisible(false);
        axis->setBasePen(QPen(frame, 1));
    }
}

}  // namespace

ChartView::ChartView(QWidget* page, const QString& objectName, std::function<void(QPoint)> contextMenu)
    : plot_(new QCustomPlot) {
    plot_->setObjectName(objectName);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(plot_);
    plot_->setBackground(Qt::white);
    plot_->setLocale(QLocale::system());
    plot_->plotLayout()->setAutoMargins(QCP::msNone);
    StyleAxes(plot_, AxisFont(), kSilver);
    plot_->addLayer(kSeriesLayer, plot_->layer(QStringLiteral("axes")), QCustomPlot::limAbove);

    // A new QCustomPlot queues its first redraw at once; this one waits
    // until it can be seen like every other.
    QCoreApplication::removePostedEvents(plot_, QEvent::MetaCall);
    connect(plot_, &QCustomPlot::beforeReplot, this, [this] {
        redrawWanted_ = false;
        Prepare();
    });
    plot_->installEventFilter(this);
    zoom_ = new ChartZoomPan(plot_, [this] { Redraw(); }, std::move(contextMenu));
}

QFont ChartView::AxisFont() { return WindowsFont(QStringLiteral("Arial"), 11); }

void ChartView::OnSeriesLayer(QCPLayerable* series) { series->setLayer(kSeriesLayer); }

void ChartView::SetMarginShare(double share) {
    const int x = static_cast<int>(std::lround(plot_->width() * share));
    const int y = static_cast<int>(std::lround(plot_->height() * share));
    plot_->plotLayout()->setMargins(QMargins(x, y, x, y));
}

void ChartView::LayOut() {
    plot_->plotLayout()->update(QCPLayoutElement::upPreparation);
    plot_->plotLayout()->update(QCPLayoutElement::upMargins);
    plot_->plotLayout()->update(QCPLayoutElement::upLayout);
}

void ChartView::Redraw() {
    redrawWanted_ = true;
    QueueRedraw();
}

void ChartView::QueueRedraw() {
    if (redrawQueued_ || !plot_->isVisible()) return;
    redrawQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            redrawQueued_ = false;
            // Not when hidden meanwhile, nor when drawn meanwhile (as by a
            // resize).
            if (redrawWanted_ && plot_->isVisible()) plot_->replot();
        },
        Qt::QueuedConnection);
}

void ChartView::ShowWhole() { zoom_->UndoZoom(); }

bool ChartView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != plot_) return false;
    switch (event->type()) {
        case QEvent::Resize:
            // QCustomPlot redraws at once on every resize. A hidden chart's
            // resize (delivered as it is being shown, before it counts as
            // visible) only takes the new size; the show queues the redraw.
            if (plot_->isVisible()) break;
            plot_->setViewport(plot_->rect());
            redrawWanted_ = true;
            return true;
        case QEvent::Show: QueueRedraw(); break;
        default: break;
    }
    return false;
}

}  // namespace dopas
