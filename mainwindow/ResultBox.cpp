/*
 * Builds the two labels of the result box and keeps them in place. The warning is a child drawn
 * inside the frame. The stale note sits in the parent just below the box. A resize places both
 * again, and a move places only the note. SetWarning and SetStale place their label at once.
 */
#include "mainwindow/ResultBox.h"

#include <QLabel>
#include <QScrollBar>

namespace dopas {

ResultBox::ResultBox(QWidget* parent)
    : QPlainTextEdit(parent),
      warning_(new QLabel(this)),
      staleNote_(new QLabel(QStringLiteral("Wynik dotyczy poprzednich danych"), parent)) {
    warning_->setObjectName(QStringLiteral("reportWarning"));
    warning_->setWordWrap(true);
    warning_->setMargin(3);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Dark red on pale yellow, with a line above it: apart from the report.
    warning_->setStyleSheet(QStringLiteral(
        "QLabel { color: #a00000; background: #fff4cc; border-top: 1px solid #d0a000; font-weight: bold; }"));
    warning_->hide();
    staleNote_->setObjectName(QStringLiteral("staleNote"));
    QPalette grey = staleNote_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    staleNote_->setPalette(grey);
    QFont small = staleNote_->font();
    small.setPixelSize(10);
    small.setItalic(true);
    staleNote_->setFont(small);
    staleNote_->hide();
}

void ResultBox::SetStale(bool stale) {
    // On an empty box the note stays hidden, even after SetStale(true).
    staleNote_->setVisible(stale && !document()->isEmpty());
    PlaceStaleNote();
}

void ResultBox::moveEvent(QMoveEvent* event) {
    QPlainTextEdit::moveEvent(event);
    PlaceStaleNote();
}

// Right under the box, across its width.
void ResultBox::PlaceStaleNote() {
    staleNote_->setGeometry(x(), y() + height(), width(), staleNote_->sizeHint().height());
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
    PlaceStaleNote();
}

// The warning stands above the horizontal scroll bar, across the text
// area's width; the text area ends above it.
void ResultBox::PlaceWarning() {
    if (warning_->isHidden()) {
        // With no warning, the text area gets its full height back.
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const int frame = frameWidth();
    const int scrollBar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
    const int width = this->width() - 2 * frame;
    const int height = warning_->heightForWidth(width);
    // For example, with frame 1, height 100, a visible 16-pixel scroll bar and a 20-pixel warning,
    // the warning's top is 100-1-16-20 = 63.
    warning_->setGeometry(frame, this->height() - frame - scrollBar - height, width, height);
    // The bottom margin equals the warning's height, so the text area ends above it and no line of
    // the report lies under it.
    setViewportMargins(0, 0, 0, height);
}

}  // namespace dopas
