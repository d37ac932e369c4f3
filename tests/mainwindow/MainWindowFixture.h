#pragma once
// A started main window (version check off) over plot data of its own, in
// a directory of the test's own, with scripted dialogs that answer file
// names. Controls are found by their object names.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/Settings.h"
#include "fit/PlotData.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PointModel.h"
#include "mainwindow/ResultBox.h"
#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"
#include "support/FindChild.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"
#include "widgets/ScrollBar.h"
#include "widgets/StringGrid.h"

class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        dir.Write("dopas.ini", "[Ustawienia]\r\nWersja=0\r\n");
        settings = std::make_unique<dopas::config::Settings>(dir.File(""));
        form = std::make_unique<dopas::MainWindow>(*settings, plot, folders, dir.File(""));
        ASSERT_TRUE(form->Start());
        dialogs.messages.clear();
    }

    void TearDown() override { form.reset(); }

    // The text with its points turned into the decimal separator in force.
    std::string Decimal(std::string text) const {
        for (char& c : text)
            if (c == '.') c = dopas::SystemDecimalSeparator();
        return text;
    }

    // The number as the window writes it, in the separator in force.
    std::string Number(double value) const { return dopas::FloatToStr(value, dopas::SystemDecimalSeparator()); }

    // 21 calendar years with a cubic and a little noise: at degree 3 the
    // normal equations lose every digit, and the report is flagged.
    std::vector<std::pair<std::string, std::string>> CalendarYears() const {
        std::vector<std::pair<std::string, std::string>> points;
        for (int year = 2000; year <= 2020; ++year) {
            const double t = year - 2010;
            const double y = 0.5 * t * t * t - 2 * t * t + 3 * t + 100 + ((year * 7) % 5 - 2) * 0.25;
            points.emplace_back(std::to_string(year), Number(y));
        }
        return points;
    }

    // Sets the count, then types the texts into the cells.
    void SetPoints(const std::vector<std::pair<std::string, std::string>>& points) {
        Model()->SetCount(static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            Type(static_cast<int>(i) + 1, 1, QString::fromStdString(points[i].first));
            Type(static_cast<int>(i) + 1, 2, QString::fromStdString(points[i].second));
        }
    }

    // Puts a text into the cell of the grid's column and row as its editor does.
    void Type(int col, int row, const QString& text) const {
        Model()->setData(Model()->index(row - 1, col - 1), text, Qt::EditRole);
    }

    dopas::StringGrid* Grid() const { return Child<dopas::StringGrid>(form.get(), "pointGrid"); }
    dopas::PointModel* Model() const { return Child<dopas::PointModel>(form.get(), "pointModel"); }
    dopas::ScrollBar* Bar(const char* name) const { return Child<dopas::ScrollBar>(form.get(), name); }
    QPushButton* Button(const char* name) const { return Child<QPushButton>(form.get(), name); }
    QLabel* Label(const char* name) const { return Child<QLabel>(form.get(), name); }
    QAction* Action(const char* name) const { return Child<QAction>(form.get(), name); }
    QPlainTextEdit* ResultBox() const { return Child<QPlainTextEdit>(form.get(), "resultBox"); }
    dopas::ResultBox* Box() const { return Child<dopas::ResultBox>(form.get(), "resultBox"); }
    void Compute() const { Button("computeButton")->click(); }

    // A cell in grid coordinates: a heading as the grid shows it, a point's
    // x or y as the model holds it (hidden points too).
    std::string Cell(int col, int row) const {
        if (col == 0 || row == 0) return Grid()->Cell(col, row).toStdString();
        return Model()->Text(col, row == 1 ? dopas::PointModel::kX : dopas::PointModel::kY).toStdString();
    }
    int PointCount() const { return Model()->Count(); }

    // Chooses `path` in the next file dialog.
    void Answer(const std::string& path) { dialogs.fileAnswers.push_back(QString::fromStdString(path)); }

    TempDir dir;
    ScriptedDialogs dialogs;
    dopas::FolderMemory folders;
    dopas::fit::PlotData plot;
    std::unique_ptr<dopas::config::Settings> settings;
    std::unique_ptr<dopas::MainWindow> form;
};
