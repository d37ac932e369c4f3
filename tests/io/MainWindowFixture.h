#pragma once
// A started main window (version check off) with its chart window, in a
// directory of the test's own, and scripted dialogs that answer file names.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "app/TForm1.h"
#include "chart/TForm3.h"
#include "platform/gui/Application.h"
#include "platform/gui/TStringGrid.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApplication.h"

class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        dopas::SetExeName(QString::fromStdString(dir.File("dopas")));
        dir.Write("dopas.ini", "[Ustawienia]\r\nWersja=0\r\n");
        chart = std::make_unique<TForm3>();
        Form3 = chart.get();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        ASSERT_TRUE(form->Create());
        dialogs.messages.clear();
    }

    void TearDown() override {
        Form1 = nullptr;
        form.reset();
        Form3 = nullptr;
        chart.reset();
        dopas::SetExeName(QString());
    }

    // The text with its points turned into the decimal separator in force.
    std::string Decimal(std::string text) const {
        for (char& c : text)
            if (c == '.') c = form->DecimalSeparator();
        return text;
    }

    void SetPoints(const std::vector<std::pair<std::string, std::string>>& points) {
        form->FLastIndex = static_cast<int>(points.size()) - 1;
        form->ApplyPointCount();
        for (std::size_t i = 0; i < points.size(); ++i) {
            form->StringGrid1->SetCell(static_cast<int>(i) + 1, 1, QString::fromStdString(points[i].first));
            form->StringGrid1->SetCell(static_cast<int>(i) + 1, 2, QString::fromStdString(points[i].second));
        }
    }

    std::string Cell(int col, int row) const { return form->StringGrid1->Cell(col, row).toStdString(); }
    int PointCount() const { return form->FLastIndex + 1; }

    // Chooses `path` in the next file dialog.
    void Answer(const std::string& path) { dialogs.fileAnswers.push_back(QString::fromStdString(path)); }

    TempDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm3> chart;
    std::unique_ptr<TForm1> form;
};
