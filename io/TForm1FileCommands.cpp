// The main window's data-file and result-export handlers (being built).
#include "app/TForm1.h"

void TForm1::Wczytajdane1Click() {}
void TForm1::Zapiszdane1Click() {}
void TForm1::Wyczypola1Click() {}
void TForm1::Zapiszwynikdopliku1Click() {}
void TForm1::Doschowka1Click() {}
