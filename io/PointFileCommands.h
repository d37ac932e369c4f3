#pragma once
// The grid menu's data-file commands of the main window: load the points
// from a file, save them to one, and clear the grid's values.

class TForm1;

namespace dopas::io {

// Asks for a file, sets the point count from its lines and fills the grid
// in the layout in force; a value the number check refuses becomes "0",
// and the user is told how many were replaced. A file of fewer than four
// lines is refused with a message and changes nothing. Throws EFOpenError
// (nothing changed) when the file cannot be read.
void LoadPoints(TForm1& form);

// Asks for a file and writes the grid's points to it in the layout in
// force, texts unchanged. Throws EFCreateError; a previous file then stays whole.
void SavePoints(TForm1& form);

// Empties the x and y rows (labels and hidden columns too) and writes the
// labels "X" and "Y" back.
void ClearPoints(TForm1& form);

}  // namespace dopas::io
