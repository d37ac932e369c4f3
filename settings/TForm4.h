#pragma once
// The settings window "Ustawienia programu".

#include <QDialog>

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner = nullptr);
};

extern TForm4* Form4;
