// Leaks on purpose, in a handler that Qt calls: a button's clicked handler,
// run from a mouse click that QApplication delivers, allocates an array and
// drops it. Built and run only in the sanitizer build, with the leak
// suppressions of the test run: LeakSanitizer must report exactly this
// array, so the suppressions of Qt's and the system libraries' own
// allocations do not hide a leak in the program's handlers.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPushButton button(QStringLiteral("Oblicz"));
    QObject::connect(&button, &QPushButton::clicked, [] { static_cast<void>(new int[1000]); });
    button.show();  // the platform plugin and the fonts start up as in the program
    // From the event loop, a press and a release in the middle of the button,
    // each going through QApplication::notify and the button's event handlers.
    QTimer::singleShot(0, &button, [&button] {
        const QPointF centre = QRectF(button.rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, centre, button.mapToGlobal(centre), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&button, &event);
        }
        QCoreApplication::quit();
    });
    return app.exec();
}
