#pragma once
// The result box's menu commands of the main window: copy the report to the
// clipboard, or save it to a text file.

class TForm1;

namespace dopas::io {

// Selects the whole report and puts it on the clipboard as plain text; the
// text stays selected.
void CopyResult(TForm1& form);

// Asks for a file and writes the whole report into it in code page 1250,
// every line followed by CR LF (an empty box gives an empty file). Throws
// EFCreateError; a previous file then stays whole.
void SaveResult(TForm1& form);

}  // namespace dopas::io
