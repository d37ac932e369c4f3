#include "support/TestApplication.h"

#include "platform/gui/Application.h"

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "dopas-tests";
    static char* argv[] = {name, nullptr};
    static dopas::Application app(argc, argv);
    dopas::SetTitle(QStringLiteral("Dopasowik"));
    return app;
}
