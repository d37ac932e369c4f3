#include "mainwindow/PointModel.h"

#include <QApplication>
#include <QSignalSpy>
#include <QUndoStack>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

#include "support/TestApplication.h"

namespace {

using dopas::PointModel;

class PointModelTest : public ::testing::Test {
protected:
    // The texts of the points shown, x and y of each in turn.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        const PointModel::Texts points = model.PointTexts();
        for (std::size_t i = 0; i < points.x.size(); ++i) {
            texts.push_back(points.x[i]);
            texts.push_back(points.y[i]);
        }
        return texts;
    }

    void Type(int point, PointModel::Axis axis, const QString& text) {
        model.setData(model.index(axis, point - 1), text, Qt::EditRole);
    }

    QApplication& app = TestApplication();
    PointModel model;
    QSignalSpy counts{&model, &PointModel::countChanged};
    QSignalSpy changes{&model, &PointModel::changed};
};

// The count is held within 2 to 1000; only a real change is announced, once,
// with the columns already in place.
TEST_F(PointModelTest, TheCountIsHeldInItsRangeAndAnnouncedOnlyWhenItChanges) {
    int columnsSeen = -1;
    QObject::connect(&model, &PointModel::countChanged, [&] { columnsSeen = model.columnCount(); });
    struct Step {
        int asked;
        int count;
        bool announced;
    };
    const std::vector<Step> steps = {{2, 2, false}, {5, 5, true},    {5, 5, false},     {1, 2, true},
                                     {-7, 2, false}, {5000, 1000, true}, {1001, 1000, false}, {11, 11, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.asked);
        counts.clear();
        changes.clear();
        model.SetCount(step.asked);
        EXPECT_EQ(model.Count(), step.count);
        EXPECT_EQ(model.columnCount(), step.count);
        ASSERT_EQ(counts.size(), step.announced ? 1 : 0);
        EXPECT_EQ(changes.size(), counts.size());
        if (step.announced) {
            EXPECT_EQ(counts[0][0].toInt(), step.count);
            EXPECT_EQ(columnsSeen, step.count);
        }
    }
    EXPECT_FALSE(model.History()->canUndo());  // a count alone is no step
}

TEST_F(PointModelTest, HiddenPointsKeepTheirTextsAndHeadingsNameThePoints) {
    model.SetCount(5);
    Type(4, PointModel::kX, QStringLiteral("4"));
    Type(5, PointModel::kY, QStringLiteral("five"));
    model.SetCount(3);
    EXPECT_EQ(Shown().size(), 6u);
    EXPECT_EQ(model.Text(5, PointModel::kY), QStringLiteral("five"));
    model.SetCount(5);
    EXPECT_EQ(model.index(PointModel::kX, 3).data().toString(), QStringLiteral("4"));
    EXPECT_EQ(model.index(PointModel::kY, 4).data().toString(), QStringLiteral("five"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("(5)"));
    EXPECT_EQ(model.headerData(PointModel::kX, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("X"));
    EXPECT_EQ(model.headerData(PointModel::kY, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("Y"));
    model.SetCount(1000);
    EXPECT_EQ(model.headerData(999, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("(1000)"));
}

// Each command is one step that takes back its texts and its count; a
// typed text is a step of its own; what changes nothing is no step.
TEST_F(PointModelTest, EachChangeIsOneStepOfTheHistoryWithItsCount) {
    model.SetCount(4);
    for (int point = 1; point <= 4; ++point) Type(point, PointModel::kX, QString::number(point));
    Type(4, PointModel::kX, QStringLiteral("4"));  // the same text: no step
    EXPECT_EQ(model.History()->count(), 4);
    model.SetCount(3);  // point 4 hidden, its text kept

    model.PutPoints(QStringLiteral("Wklej"), 2, 1, {"7", "8", "9"}, {"70", "80", "90"});
    EXPECT_EQ(Shown(), (std::vector<std::string>{"7", "70", "8", "80"}));
    EXPECT_EQ(model.Text(3, PointModel::kX), QStringLiteral("3"));  // beyond the count: not put in
    model.PutPoints(QStringLiteral("Wklej"), 2, 1, {"7", "8"}, {"70", "80"});  // the same points: no step
    EXPECT_EQ(model.History()->count(), 5);

    model.ClearTexts(QStringLiteral("Wyczyść pola"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(model.Text(4, PointModel::kX), QString());  // hidden ones too

    counts.clear();
    ASSERT_TRUE(model.Undo());  // the clear
    EXPECT_EQ(model.Text(4, PointModel::kX), QStringLiteral("4"));
    EXPECT_TRUE(counts.isEmpty());
    ASSERT_TRUE(model.Undo());  // the paste, with its count
    EXPECT_EQ(model.Count(), 3);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "", "2", "", "3", ""}));
    ASSERT_TRUE(model.Undo());  // typing the x of point 4
    EXPECT_EQ(model.Text(4, PointModel::kX), QString());
    ASSERT_TRUE(model.Redo());
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.Count(), 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"7", "70", "8", "80"}));

    changes.clear();
    model.PutText(1, PointModel::kY, QStringLiteral("1,5"));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(model.Redo());  // a new step ends what could be made again
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.Text(1, PointModel::kY), QStringLiteral("70"));
}

TEST_F(PointModelTest, NothingToUndoOrRedoChangesNothing) {
    EXPECT_FALSE(model.Undo());
    EXPECT_FALSE(model.Redo());
    EXPECT_TRUE(changes.isEmpty());
}

}  // namespace
