#pragma once
// The about window "O programie": a borderless, translucent navy panel
// naming the program and its author, with the author's e-mail address and
// the home page as links. A click anywhere but on a link closes it.

#include <QDialog>

class QLabel;

namespace dopas {
class BevelPanel;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner = nullptr);

    QLabel* Label14 = nullptr;  // heading
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;  // author's name
    QLabel* Label3 = nullptr;  // e-mail address (link)
    QLabel* Label5 = nullptr;  // home page (link)
    QLabel* Label4 = nullptr;  // licence line
    dopas::BevelPanel* Panel1 = nullptr;
    QLabel* Label6 = nullptr;

    void Label3Click();
    void Label5Click();
    void Label3MouseEnter();
    void Label3MouseLeave();
    void Label5MouseEnter();
    void Label5MouseLeave();
    void Label14Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window has no keyboard handling: Escape does not close it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* AddLabel(const QString& text, const QRect& designBounds, const QColor& colour);
};

extern TForm2* Form2;
