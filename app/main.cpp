// The program's entry: the application object titled "Dopasowik", the main
// window (whose creation may end the program for an update), the hidden
// chart window, and the event loop until the main window closes.
#include <memory>

#include "app/TForm1.h"
#include "chart/TForm3.h"
#include "platform/gui/Application.h"
#include "platform/gui/Glyphs.h"

int main(int, char** argv) {
    // The program takes no arguments: Qt sees only the program's name.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    dopas::Application application(qtArgc, qtArgv);
    dopas::SetTitle(QStringLiteral("Dopasowik"));
    QApplication::setApplicationName(QStringLiteral("Dopasowik"));
    QApplication::setWindowIcon(dopas::GlyphIcon(dopas::Glyph::Application));

    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<TForm3> chartWindow;
    try {
        mainWindow = std::make_unique<TForm1>();
        Form1 = mainWindow.get();
        if (!mainWindow->Create()) return 0;  // the version check ends the program
        chartWindow = std::make_unique<TForm3>();
        Form3 = chartWindow.get();
        // Only closing the main window ends the program.
        chartWindow->setAttribute(Qt::WA_QuitOnClose, false);
        mainWindow->show();
        QApplication::exec();
    } catch (...) {
        dopas::ShowException(std::current_exception());
    }
    Form3 = nullptr;
    Form1 = nullptr;
    return 0;
}
