#pragma once
// The program's pictures, drawn by the program itself: the five 16 x 16
// pictures of the main window's image list, the button glyphs, the
// floppy disk of the chart menu and the application icon (the artwork of
// the menu entry, packaging/dopas.svg). Glyphs that would vanish on a dark
// button take their colours from the application's palette when drawn.

#include <QIcon>

namespace dopas {

enum class Glyph {
    Load,       // image list 0: open folder
    Save,       // image list 1: floppy disk
    Clear,      // image list 2: eraser
    Clipboard,  // image list 3: two overlapping pages
    Compute,    // image list 4: the "Oblicz" glyph
    Chart,      // "Wykres"
    About,      // information button
    Settings,   // settings button
    Application
};

QIcon GlyphIcon(Glyph glyph);

}  // namespace dopas
