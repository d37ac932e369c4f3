#include "mainwindow/ResultBox.h"

#include <QLabel>
#include <QScrollBar>

namespace dopas {

ResultBox::ResultBox(QWidget* parent) : QPlainTextEdit(parent), warning_(new QLabel(this)) {
    warning_->setObjectName(QStringLiteral("reportWarning"));
    warning_->setWordWrap(true);
    warning_->setMargin(3);
    warning_->setAutoFillBackground(true);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = warning_->palette();
    palette.setColor(QPalette::Window, QColor(255, 244, 204));
    palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
    warning_->setPalette(palette);
    QFont bold = warning_->font();
    bold.setBold(true);
    warning_->setFont(bold);
    warning_->hide();
}

void ResultBox::SetWarning(const QString& text) {
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
    PlaceWarning();
}

QString ResultBox::Warning() const { return warning_->isHidden() ? QString() : warning_->text(); }

bool ResultBox::WarningShown() const { return !warning_->isHidden(); }

void ResultBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceWarning();
}

// The warning stands above the horizontal scroll bar, across the text
// area's width; the text area ends above it.
void ResultBox::PlaceWarning() {
    if (warning_->isHidden()) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const int frame = frameWidth();
    const int scrollBar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
    const int width = this->width() - 2 * frame;
    const int height = warning_->heightForWidth(width);
    warning_->setGeometry(frame, this->height() - frame - scrollBar - height, width, height);
    setViewportMargins(0, 0, 0, height);
}

}  // namespace dopas
