// The program's entry: the application object titled "Dopasowik", the
// settings, the plot data, the main window (whose start-up may end the
// program for an update) and the hidden chart window, wired together, and
// the event loop until the main window closes. `dopas FILE` opens FILE.
#include <QFile>
#include <QStandardPaths>
#include <memory>

#include "chart/ChartWindow.h"
#include "config/Settings.h"
#include "config/Version.h"
#include "fit/PlotData.h"
#include "mainwindow/MainWindow.h"
#include "platform/Memory.h"
#include "platform/AtomicWrite.h"
#include "widgets/Application.h"
#include "widgets/Glyphs.h"

int main(int argc, char** argv) {
    dopas::ReturnLargeBlocksAtOnce();
    // A save past the file-size limit fails with its message; saves cut
    // short by the end of an earlier run are undone.
    dopas::PrepareSaves();
    // Qt sees only the program's name; the one argument the program takes,
    // a file to open, is its own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    dopas::Application application(qtArgc, qtArgv);
    const QString productName = QString::fromUtf8(dopas::config::kProductName);
    dopas::SetTitle(productName);
    QApplication::setApplicationName(productName);
    QApplication::setApplicationVersion(QString::fromUtf8(dopas::config::kVersion));
    // The desktop entry the window belongs to (on Wayland, for its icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.dopasowik"));
    QApplication::setWindowIcon(dopas::GlyphIcon(dopas::Glyph::Application));
    dopas::LoadQtPolishTranslation();

    try {
        const std::string exeDir = dopas::ExeDir();
        // Beside the executable, or in the user's own folder where the
        // executable's is not writable (a system-wide install).
        dopas::config::Settings settings(
            exeDir, QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).toStdString());
        dopas::fit::PlotData plot;
        dopas::MainWindow mainWindow(settings, plot, exeDir);
        if (!mainWindow.Start()) return 0;  // the version check ends the program
        dopas::ChartWindow chartWindow(plot);
        // Only closing the main window ends the program.
        chartWindow.setAttribute(Qt::WA_QuitOnClose, false);
        QObject::connect(&mainWindow, &dopas::MainWindow::chartRequested, &chartWindow,
                         &dopas::ChartWindow::BringToFront);
        mainWindow.show();
        // `dopas FILE` starts with the file loaded, as a drop on the window
        // loads it; an error is reported and the program goes on.
        if (argc > 1) {
            const QString fileName = QFile::decodeName(argv[1]);
            dopas::RunHandler([&] { mainWindow.OpenFile(fileName); });
        }
        QApplication::exec();
    } catch (...) {
        dopas::ShowException(std::current_exception());
    }
    return 0;
}
