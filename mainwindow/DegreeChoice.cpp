// The window of the choice of degree, from the main window's side: the
// result box's menu command "Wybór stopnia…" (Ctrl+D, also from the
// statistics window), the points of each computation, and the degree the
// window asks for, set through the degree bar (so that every rule of a
// degree change follows, "Wykres" disabled among them) before "Oblicz".
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "dialogs/DegreeDialog.h"
#include "dialogs/StatisticsDialog.h"
#include "mainwindow/MainWindow.h"
#include "widgets/Application.h"
#include "mainwindow/CountPanel.h"

namespace dopas {

void MainWindow::BuildDegreeChoice() {
    degreeChoice_ = new DegreeDialog(this);
    degreeChoiceAction_ = new QAction(QStringLiteral("%1…").arg(QString::fromUtf8(kDegreeChoiceTitle)), this);
    degreeChoiceAction_->setObjectName(QStringLiteral("degreeChoiceAction"));
    degreeChoiceAction_->setShortcut(QKeySequence(QString::fromUtf8(kDegreeChoiceShortcut)));
    degreeChoiceAction_->setShortcutContext(Qt::WindowShortcut);
    degreeChoiceAction_->setShortcutVisibleInContextMenu(true);
    resultMenu_->insertAction(statisticsAction_, degreeChoiceAction_);
    addAction(degreeChoiceAction_);
    Connect(degreeChoiceAction_, &QAction::triggered, this, [this] { showDegreeChoice(); });
    Connect(statistics_, &StatisticsDialog::degreeChoiceRequested, this, [this] { showDegreeChoice(); });
    connect(degreeChoice_, &DegreeDialog::degreeChosen, this,
            [this](int degree) { RunHandler([this, degree] { chooseDegree(degree); }); });
}

void MainWindow::showDegreeChoice() {
    degreeChoice_->show();
    degreeChoice_->raise();
    degreeChoice_->activateWindow();
}

void MainWindow::chooseDegree(int degree) {
    countPanel_->SetDegree(degree);
    computeButton_->click();
}

}  // namespace dopas
