#include "support/TestApplication.h"

#include "platform/gui/Application.h"

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "dopas-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a static QApplication would be torn down after Qt's
    // own globals at exit, and the input devices that QTest registers with
    // it then crash in their destructors.
    static dopas::Application* app = new dopas::Application(argc, argv);
    dopas::SetTitle(QStringLiteral("Dopasowik"));
    return *app;
}
