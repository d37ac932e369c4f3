/*
 * Builds the about window in code: a frameless, partly transparent navy dialog covered by a
 * bevelled panel that carries the heading and the labels, their texts taken from the shared about
 * information. One event filter, installed on the dialog, the panel and each label made by
 * AddLabel, handles the mouse. Entering or leaving Label3 or Label5 changes its look, a left click
 * on them opens a mail message or the home page, and a left click on anything else it watches
 * closes the window.
 */
#include "settings/TForm2.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "settings/AboutInfo.h"
#include "settings/BevelPanel.h"

TForm2* Form2 = nullptr;

namespace {

// The platform's named colours the design uses, and the panel's own.
const QColor kNavy(0, 0, 128);
const QColor kSilver(192, 192, 192);
const QColor kPanelColour(0, 0, 160);

// Changes only the text colour and the underline; the label's other palette roles and font
// settings are kept, so the links can switch between silver and underlined white.
void SetLabelLook(QLabel* label, const QColor& colour, bool underline) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

}  // namespace

TForm2::TForm2(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("O programie"));
    // 190 of 255, about 75 % opaque.
    setWindowOpacity(190.0 / 255.0);
    setFont(dopas::WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(294, 219);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, kNavy);
    setPalette(navy);
    setAutoFillBackground(true);

    const dopas::AboutInfo& info = dopas::TheAboutInfo();

    Panel1 = new dopas::BevelPanel(kPanelColour, dopas::BevelPanel::Bevel::Raised,
                                   dopas::BevelPanel::Bevel::Lowered, this);
    // The panel fills the whole dialog and is the parent of every label.
    Panel1->setGeometry(rect());

    Label14 = new QLabel(QStringLiteral("Dopasowik - metoda najmniejszych kwadratów"), Panel1);
    Label14->setGeometry(27, 16, 239, 44);
    Label14->setFont(dopas::WindowsFont(QStringLiteral("Arial"), 19, true));
    Label14->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label14->setWordWrap(true);
    SetLabelLook(Label14, Qt::yellow, false);

    Label1 = AddLabel(QStringLiteral("Autorem programu jest :"), {91, 80, 111, 13}, kSilver);
    Label2 = AddLabel(info.authorName, {115, 96, 63, 13}, Qt::white);
    Label3 = AddLabel(info.emailAddress, {80, 112, 133, 13}, kSilver);
    Label6 = AddLabel(QStringLiteral("Opis programu : "), {108, 136, 77, 13}, kSilver);
    Label5 = AddLabel(dopas::WithoutScheme(info.homePage), {40, 152, 213, 13}, kSilver);
    Label4 = AddLabel(info.licenceLine, {34, 184, 226, 13}, kSilver);
    Label3->setCursor(Qt::PointingHandCursor);
    Label5->setCursor(Qt::PointingHandCursor);

    // Each label made by AddLabel installs this filter on itself; Label14 does not.
    installEventFilter(this);
    Panel1->installEventFilter(this);

    // Centred on the screen, not on the main window.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // The dialog's centre is put on the screen's centre; with no screen found the window is not
    // moved.
    if (screen) move(screen->geometry().center() - rect().center());
}

QLabel* TForm2::AddLabel(const QString& text, const QRect& designBounds, const QColor& colour) {
    auto* label = new QLabel(text, Panel1);
    SetLabelLook(label, colour, false);
    label->adjustSize();
    // The label sizes itself to its text. The design centres these labels
    // on the panel, and the fonts and texts here differ in width from the
    // design's, so each keeps the centre of its design box.
    label->move(designBounds.center().x() - label->width() / 2, designBounds.top());
    label->installEventFilter(this);
    return label;
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            if (watched == Label3) Label3MouseEnter();
            if (watched == Label5) Label5MouseEnter();
            break;
        case QEvent::Leave:
            if (watched == Label3) Label3MouseLeave();
            if (watched == Label5) Label5MouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            // A click: the left button let go over the control it was pressed on.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = qobject_cast<QWidget*>(watched);
            // The position is in the watched widget's own coordinates, so letting go outside its
            // rectangle, after dragging off, does nothing.
            if (mouse->button() != Qt::LeftButton || !widget ||
                !widget->rect().contains(mouse->position().toPoint()))
                break;
            // A click on any other watched object, whether the dialog, the panel or a plain label,
            // closes the window, and the click is consumed in every case.
            if (watched == Label3)
                Label3Click();
            else if (watched == Label5)
                Label5Click();
            else
                Label14Click();
            return true;
        }
        default: break;
    }
    // Enter and Leave are not consumed, and neither are other event types, so the widgets still
    // receive them.
    return QDialog::eventFilter(watched, event);
}

// Calling QWidget's handler skips QDialog's, which is where Escape and Enter for a default button
// would be handled.
void TForm2::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

void TForm2::Label3Click() {
    // The address is appended unencoded after mailto:, and the subject is fixed.
    dopas::Dialogs().OpenUrl(
        QUrl(QStringLiteral("mailto:") + dopas::TheAboutInfo().emailAddress + QStringLiteral("?subject=Temacik")));
}

// The full home page is opened, while Label5 shows it without its scheme.
void TForm2::Label5Click() { dopas::Dialogs().OpenUrl(QUrl(dopas::TheAboutInfo().homePage)); }

void TForm2::Label3MouseEnter() { SetLabelLook(Label3, Qt::white, true); }

void TForm2::Label3MouseLeave() { SetLabelLook(Label3, kSilver, false); }

void TForm2::Label5MouseEnter() { SetLabelLook(Label5, Qt::white, true); }

void TForm2::Label5MouseLeave() { SetLabelLook(Label5, kSilver, false); }

void TForm2::Label14Click() { close(); }
