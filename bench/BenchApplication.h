#pragma once
// The application the window benchmarks run in: made on first use, drawn
// off screen unless QT_QPA_PLATFORM names another platform.

#include <QApplication>
#include <string>

inline QApplication& BenchApplication(const char* name) {
    static int argc = 1;
    static std::string programName = name;
    static char* argv[] = {programName.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
