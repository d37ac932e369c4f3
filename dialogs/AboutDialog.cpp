#include "dialogs/AboutDialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"
#include "dialogs/AboutInfo.h"
#include "dialogs/BevelPanel.h"

namespace dopas {

namespace {

// The platform's named colours the design uses, and the panel's own.
const QColor kNavy(0, 0, 128);
const QColor kSilver(192, 192, 192);
const QColor kPanelColour(0, 0, 160);

void SetLabelLook(QLabel* label, const QColor& colour, bool underline) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("O programie"));
    setWindowOpacity(190.0 / 255.0);
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(294, 219);
    QPalette navy = palette();
    navy.setColor(QPalette::Window, kNavy);
    setPalette(navy);
    setAutoFillBackground(true);

    const AboutInfo& info = TheAboutInfo();

    panel_ = new BevelPanel(kPanelColour, BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered, this);
    panel_->setObjectName(QStringLiteral("panel"));
    panel_->setGeometry(rect());

    headingLabel_ = new QLabel(QStringLiteral("Dopasowik - metoda najmniejszych kwadratów"), panel_);
    headingLabel_->setObjectName(QStringLiteral("headingLabel"));
    headingLabel_->setGeometry(27, 16, 239, 44);
    headingLabel_->setFont(WindowsFont(QStringLiteral("Arial"), 19, true));
    headingLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headingLabel_->setWordWrap(true);
    SetLabelLook(headingLabel_, Qt::yellow, false);
    headingLabel_->installEventFilter(this);

    AddLabel(QStringLiteral("Autorem programu jest :"), {91, 80, 111, 13}, kSilver, "authorCaption");
    AddLabel(info.authorName, {115, 96, 63, 13}, Qt::white, "authorLabel");
    emailLink_ = AddLabel(info.emailAddress, {80, 112, 133, 13}, kSilver, "emailLink");
    AddLabel(QStringLiteral("Opis programu : "), {108, 136, 77, 13}, kSilver, "homePageCaption");
    homePageLink_ = AddLabel(WithoutScheme(info.homePage), {40, 152, 213, 13}, kSilver, "homePageLink");
    AddLabel(info.licenceLine, {34, 184, 226, 13}, kSilver, "licenceLabel");
    emailLink_->setCursor(Qt::PointingHandCursor);
    homePageLink_->setCursor(Qt::PointingHandCursor);

    installEventFilter(this);
    panel_->installEventFilter(this);

    // Centred on the screen, not on the main window.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - rect().center());
}

QLabel* AboutDialog::AddLabel(const QString& text, const QRect& designBounds, const QColor& colour,
                              const char* name) {
    auto* label = new QLabel(text, panel_);
    label->setObjectName(QString::fromLatin1(name));
    SetLabelLook(label, colour, false);
    label->adjustSize();
    // The label sizes itself to its text. The design centres these labels
    // on the panel, and the fonts and texts here differ in width from the
    // design's, so each keeps the centre of its design box.
    label->move(designBounds.center().x() - label->width() / 2, designBounds.top());
    label->installEventFilter(this);
    return label;
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            if (watched == emailLink_ || watched == homePageLink_) highlightLink(static_cast<QLabel*>(watched), true);
            break;
        case QEvent::Leave:
            if (watched == emailLink_ || watched == homePageLink_) highlightLink(static_cast<QLabel*>(watched), false);
            break;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) pressedOn_ = ControlAt(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // A click is a press and a release of the left button on the same
            // control: a press on a link let go over the heading (or the
            // reverse) does nothing. The release is taken here whichever
            // control gets it, so it never travels on to the panel.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return true;
            QWidget* const pressed = pressedOn_;
            pressedOn_ = nullptr;
            if (!pressed || ControlAt(mouse->globalPosition().toPoint()) != pressed) return true;
            if (pressed == emailLink_)
                openMail();
            else if (pressed == homePageLink_)
                openHomePage();
            else
                close();
            return true;
        }
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) { QWidget::keyPressEvent(event); }

QWidget* AboutDialog::ControlAt(const QPoint& globalPos) {
    if (!rect().contains(mapFromGlobal(globalPos))) return nullptr;
    QWidget* child = childAt(mapFromGlobal(globalPos));
    return child ? child : this;
}

void AboutDialog::openMail() {
    Dialogs().OpenUrl(
        QUrl(QStringLiteral("mailto:") + TheAboutInfo().emailAddress + QStringLiteral("?subject=Temacik")));
}

void AboutDialog::openHomePage() { Dialogs().OpenUrl(QUrl(TheAboutInfo().homePage)); }

// Under the mouse a link turns white and underlined; it goes back to silver
// without underline when the mouse leaves.
void AboutDialog::highlightLink(QLabel* link, bool on) {
    SetLabelLook(link, on ? QColor(Qt::white) : kSilver, on);
}

}  // namespace dopas
