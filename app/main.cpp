// The program's entry: the application object titled "Dopasowik", the
// settings, the plot data, the main window (whose start-up may end the
// program for an update) and the hidden chart window, wired together, the
// question on each save in place cut short by an earlier run, and the event
// loop until the main window closes. `dopas FILE` opens FILE;
// --help and --version answer without a window, and Qt's own options
// (-style, -platform, -reverse, -qwindowgeometry ...) reach Qt.
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

#include "chart/ChartWindow.h"
#include "config/Settings.h"
#include "config/Version.h"
#include "dialogs/StartUpNotices.h"
#include "fit/PlotData.h"
#include "mainwindow/MainWindow.h"
#include "platform/Memory.h"
#include "platform/AtomicWrite.h"
#include "widgets/Application.h"
#include "widgets/FileDialog.h"
#include "widgets/Glyphs.h"

namespace {

// The program's options, described for --help (and the manual page made
// from it).
void DescribeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Fits a polynomial to measured points by least squares (the desktop program\n"
        "Dopasowik; dopas-fit does the same from the command line). The interface is\n"
        "in Polish.\n"
        "\n"
        "FILE, when given, is opened at start-up as a file dropped on the window is:\n"
        "as a file of two columns when its lines hold two columns, otherwise as the\n"
        "data file that \"Wczytaj dane\" reads. \"--\" ends the options, so\n"
        "\"dopas -- --help\" opens a file named --help.\n"
        "\n"
        "Qt's standard options work too, among them -style STYLE, -platform NAME,\n"
        "-reverse, -qwindowgeometry GEOMETRY, -qwindowtitle TITLE and -stylesheet FILE;\n"
        "the environment variable QT_SCALE_FACTOR (e.g. 1.5) enlarges the windows.\n"
        "\n"
        "Settings: ~/.config/Dopasowik/dopas.ini ($XDG_CONFIG_HOME), with defaults\n"
        "from /etc/xdg/Dopasowik/dopas.ini ($XDG_CONFIG_DIRS)."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A file of points to open."),
                                 QStringLiteral("[FILE]"));
}

// --help and --version are answered before the application object exists,
// so that they need no display (the manual pages are made from them at
// build time). Anything else, Qt's options and --help-all (which lists
// them) included, is left for the application object.
bool AnswerHelpOrVersion(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.parse(arguments);  // Qt's options are unknown here: only the two below matter
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", dopas::config::kShortName, dopas::config::kVersion);
        return true;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QString::fromUtf8(dopas::config::kShortName));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    dopas::ReturnLargeBlocksAtOnce();
    // A save past the file-size limit fails with its message.
    dopas::PrepareSaves();
    const QString productName = QString::fromUtf8(dopas::config::kProductName);
    QApplication::setApplicationName(productName);
    QApplication::setApplicationVersion(QString::fromUtf8(dopas::config::kVersion));
    if (AnswerHelpOrVersion(argc, argv)) return 0;

    // Qt takes its own options out of argc and argv.
    dopas::Application application(argc, argv);
    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.process(application);  // an unknown option: a message and exit status 1
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "dopas: only one FILE can be opened\n");
        return 1;
    }
    dopas::SetTitle(productName);
    // The desktop entry the window belongs to (on Wayland, for its icon).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(dopas::config::kAppId));
    QApplication::setWindowIcon(dopas::GlyphIcon(dopas::Glyph::Application));
    dopas::LoadQtPolishTranslation();

    try {
        const std::string exeDir = dopas::ExeDir();
        // The user's own settings (or a portable copy beside the
        // executable), over the system's read-only defaults.
        dopas::config::Settings settings(
            dopas::config::FindSettingsFiles(exeDir, dopas::config::CurrentEnvironment()));
        // The windows' file dialogs start in the folder last used, kept in
        // the user's settings.
        dopas::FolderMemory folders(settings);
        dopas::fit::PlotData plot;
        dopas::MainWindow mainWindow(settings, plot, folders, exeDir);
        if (!mainWindow.Start()) return 0;  // the version check ends the program
        dopas::ChartWindow chartWindow(plot, folders);
        // Only closing the main window ends the program.
        chartWindow.setAttribute(Qt::WA_QuitOnClose, false);
        QObject::connect(&mainWindow, &dopas::MainWindow::chartRequested, &chartWindow,
                         &dopas::ChartWindow::BringToFront);
        mainWindow.show();
        // Saves in place cut short by the end of an earlier run: the user
        // decides, before any file is opened, what becomes of each.
        dopas::OfferInterruptedSaves(&mainWindow);
        // `dopas FILE` starts with the file loaded, as a drop on the window
        // loads it; an error is reported and the program goes on.
        if (!files.isEmpty()) {
            const QString fileName = files.constFirst();
            dopas::RunHandler([&] { mainWindow.OpenFile(fileName); });
        }
        QApplication::exec();
    } catch (...) {
        dopas::ShowException(std::current_exception());
    }
    return 0;
}
