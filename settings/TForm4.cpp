#include "settings/TForm4.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Ustawienia programu"));
}
