#pragma once
// The about window "O programie": a borderless, translucent navy panel
// naming the program and its author, with the author's e-mail address and
// the home page as links. A click anywhere but on a link closes it.

#include <QDialog>

class QLabel;

namespace dopas {

class BevelPanel;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window has no keyboard handling: Escape does not close it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* AddLabel(const QString& text, const QRect& designBounds, const QColor& colour, const char* name);
    void openMail();
    void openHomePage();
    void highlightLink(QLabel* link, bool on);
    // The control under a point of the screen (the window itself where no
    // label or panel lies), or null outside the window.
    QWidget* ControlAt(const QPoint& globalPos);

    BevelPanel* panel_ = nullptr;
    QLabel* headingLabel_ = nullptr;
    QLabel* emailLink_ = nullptr;
    QLabel* homePageLink_ = nullptr;
    QWidget* pressedOn_ = nullptr;  // where the left button went down
};

}  // namespace dopas
