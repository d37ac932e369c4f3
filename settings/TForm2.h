#pragma once
// The about window "O programie".

#include <QDialog>

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner = nullptr);
};

extern TForm2* Form2;
