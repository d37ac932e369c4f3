#include "support/TestApplication.h"

#include "widgets/Application.h"

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "dopas-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics (the input devices that
    // QTest registers) may already be gone, and tearing the application
    // down after them crashes.
    static dopas::Application* app = [] {
        auto* application = new dopas::Application(argc, argv);
        dopas::SetTitle(QStringLiteral("Dopasowik"));
        return application;
    }();
    return *app;
}
