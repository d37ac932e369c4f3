#pragma once
// Small makers of the main window's labels, shared by its panels.

#include <QLabel>
#include <QString>

#include "platform/NumberText.h"

namespace dopas {

inline QLabel* NewLabel(QWidget* parent, const QString& text, int left, int top, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A caption names the control below it for screen readers (without its
// closing " :") and becomes its buddy.
inline void Caption(QLabel* caption, QWidget* control) {
    caption->setBuddy(control);
    control->setAccessibleName(caption->text().chopped(2));
}

// A number in decimal, as the labels of the point count and degree show it.
inline void SetNumber(QLabel* label, int value) {
    label->setText(QString::fromStdString(IntToStr(value)));
    label->adjustSize();
}

}  // namespace dopas
