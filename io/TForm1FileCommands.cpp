// The main window's data-file and result-export handlers.
#include "app/TForm1.h"
#include "io/PointFileCommands.h"
#include "io/ResultExport.h"

// Each menu handler passes the window to the io command of the same action; those commands read
// and change the form's fields.
void TForm1::Wczytajdane1Click() { dopas::io::LoadPoints(*this); }
void TForm1::Zapiszdane1Click() { dopas::io::SavePoints(*this); }
void TForm1::Wyczypola1Click() { dopas::io::ClearPoints(*this); }
void TForm1::Zapiszwynikdopliku1Click() { dopas::io::SaveResult(*this); }
void TForm1::Doschowka1Click() { dopas::io::CopyResult(*this); }
