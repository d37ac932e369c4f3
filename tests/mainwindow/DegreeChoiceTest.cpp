// The window of the choice of degree from the main window: opened by Ctrl+D,
// the result box's menu and the statistics window; its table for the points
// of the last "Oblicz" with the suggestion highlighted; "Ustaw stopień" and
// a double click setting the degree through the degree bar and computing.
// The figures themselves are checked against R in tests/fit/DegreeTableTest.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "MainWindowFixture.h"
#include "fit/DegreeTableFixture.h"
#include "dialogs/DegreeDialog.h"
#include "dialogs/StatisticsDialog.h"
#include "platform/NumberText.h"

namespace {

class DegreeChoiceTest : public MainWindowFixture {
protected:
    dopas::DegreeDialog* Dialog() const { return form->findChild<dopas::DegreeDialog*>(); }
    QTableWidget* Table() const { return Child<QTableWidget>(Dialog(), "degreeTable"); }
    QString Text(int degree, int column) const { return Table()->item(degree - 1, column)->text(); }

    // A point set of the R fixture, typed in the separator in force.
    void Enter(const fixture::RDegreeSet& set) {
        std::vector<std::pair<std::string, std::string>> points;
        for (std::size_t i = 0; i < set.x.size(); ++i) points.emplace_back(Decimal(set.x[i]), Decimal(set.y[i]));
        SetPoints(points);
    }

    void OpenByKey() {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        ASSERT_NE(Dialog(), nullptr);
        ASSERT_TRUE(Dialog()->isVisible());
    }
};

TEST_F(DegreeChoiceTest, TableOfTheLastComputationWithTheSuggestionHighlighted) {
    OpenByKey();
    EXPECT_FALSE(Dialog()->isModal());
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(Child<QLabel>(Dialog(), "statusLabel")->text(), QStringLiteral("Brak dopasowania – naciśnij „Oblicz”."));
    EXPECT_FALSE(Child<QPushButton>(Dialog(), "setDegreeButton")->isEnabled());

    Enter(fixture::kNoisyCubic);
    Compute();
    ASSERT_EQ(Table()->rowCount(), 18);  // min(N - 2, 20)
    EXPECT_EQ(Table()->horizontalHeaderItem(8)->text(), QStringLiteral("p (najwyższy wyraz)"));
    // Six digits in the user's separator: AICc 27.408920904611 and p 2.78255257663711e-06 in R.
    EXPECT_EQ(Text(3, 5).toStdString(), Decimal("27.4089"));
    EXPECT_EQ(Text(3, 8).toStdString(), Decimal("2.78255E-6"));
    EXPECT_EQ(Text(3, 0), QStringLiteral("3"));
    EXPECT_TRUE(Table()->item(2, 0)->font().bold());
    EXPECT_FALSE(Table()->item(1, 0)->font().bold());
    EXPECT_NE(Table()->item(2, 4)->background(), Table()->item(1, 4)->background());
    EXPECT_EQ(Table()->currentRow(), 2);
    EXPECT_TRUE(Child<QLabel>(Dialog(), "suggestionLabel")->text().startsWith(
        QStringLiteral("Proponowany stopień 3 ma najmniejsze AICc (") + QString::fromStdString(Decimal("27.41"))));

    // The bound up to N - 1; the last row has no degrees of freedom.
    auto* spin = Child<QSpinBox>(Dialog(), "maxDegreeSpin");
    EXPECT_EQ(spin->maximum(), 19);
    spin->setValue(19);
    ASSERT_EQ(Table()->rowCount(), 19);
    EXPECT_EQ(Text(19, 2), QStringLiteral("-"));
    EXPECT_EQ(Text(19, 9), QStringLiteral("wielomian przechodzi przez wszystkie punkty (N − m − 1 = 0)"));

    // "Ustaw stopień": the degree bar moves, "Oblicz" runs.
    Child<QPushButton>(Dialog(), "setDegreeButton")->click();
    EXPECT_EQ(Bar("degreeBar")->Position(), 3);
    EXPECT_EQ(Label("degreeLabel")->text(), QStringLiteral("3"));
    EXPECT_TRUE(ResultBox()->toPlainText().startsWith(QStringLiteral("Q[3](x) = ")));
    EXPECT_TRUE(Button("chartButton")->isEnabled());
    // The table is made anew for the new computation, keeping the user's bound.
    EXPECT_EQ(Table()->rowCount(), 19);

    // A double click on a row sets its degree.
    const QRect cell = Table()->visualItemRect(Table()->item(4, 1));
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Bar("degreeBar")->Position(), 5);
    EXPECT_TRUE(ResultBox()->toPlainText().startsWith(QStringLiteral("Q[5](x) = ")));

    // A computation that ends in an arithmetic error leaves no table of older points.
    Type(1, 1, QStringLiteral("1E200"));
    Compute();
    EXPECT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(Table()->rowCount(), 0);
    EXPECT_EQ(Child<QLabel>(Dialog(), "statusLabel")->text(), QStringLiteral("Brak dopasowania – naciśnij „Oblicz”."));
}

TEST_F(DegreeChoiceTest, OpenedFromTheResultMenuAndTheStatisticsWindow) {
    const QList<QAction*> actions = Child<QMenu>(form.get(), "resultMenu")->actions();
    ASSERT_TRUE(actions.contains(Action("degreeChoiceAction")));
    EXPECT_EQ(Action("degreeChoiceAction")->text(), QStringLiteral("Wybór stopnia…"));
    EXPECT_EQ(Action("degreeChoiceAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    Action("statisticsAction")->trigger();
    auto* statistics = form->findChild<dopas::StatisticsDialog*>();
    ASSERT_NE(statistics, nullptr);
    auto* button = Child<QPushButton>(statistics, "degreeChoiceButton");
    EXPECT_EQ(button->text(), QStringLiteral("Wybór stopnia…"));
    EXPECT_EQ(button->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(Dialog()->isVisible());
    button->click();
    EXPECT_TRUE(Dialog()->isVisible());
    Child<QPushButton>(Dialog(), "closeButton")->click();
    EXPECT_FALSE(Dialog()->isVisible());
    Action("degreeChoiceAction")->trigger();
    EXPECT_TRUE(Dialog()->isVisible());
}

// Four distinct x, each three times: degrees 4 and up have "-" with the
// reason and cannot be set; the suggestion is never one of them.
TEST_F(DegreeChoiceTest, DegreesThePointsCannotFixAreNotOffered) {
    Enter(fixture::kRepeatedX);
    Compute();
    OpenByKey();
    ASSERT_EQ(Table()->rowCount(), 10);
    EXPECT_EQ(Table()->currentRow(), 1);  // degree 2
    EXPECT_EQ(Text(4, 1), QStringLiteral("-"));
    EXPECT_EQ(Text(4, 9), QStringLiteral("za mało różnych x (4) na 5 współczynników"));
    Table()->selectRow(3);
    EXPECT_FALSE(Child<QPushButton>(Dialog(), "setDegreeButton")->isEnabled());
    Table()->selectRow(2);
    EXPECT_TRUE(Child<QPushButton>(Dialog(), "setDegreeButton")->isEnabled());
}

}  // namespace
