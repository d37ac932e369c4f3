// The grid menu's data-file commands: load the points from a file, save
// them to one, and clear the grid's values.
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "io/LoadNotices.h"
#include "io/PointFile.h"
#include "widgets/LocalPath.h"
#include "mainwindow/MainWindow.h"
#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"
#include "widgets/Dialogs.h"
#include "widgets/StringGrid.h"

namespace dopas {
namespace {

const QString kCaption = QStringLiteral("Dopasowik");

// Puts loaded texts into cells, "0" for each one that is not a number, and
// remembers how many were replaced and the file line of the first.
class GridFiller {
public:
    GridFiller(StringGrid& grid, char decimalSeparator) : grid_(grid), separator_(decimalSeparator) {}

    void Fill(int col, int row, const std::string& text, long long line) {
        // A number beyond the double's range ("1E400") passes: it is kept,
        // and the computation reports the overflow.
        if (IsValidNumber(text, separator_)) {
            grid_.SetCell(col, row, QString::fromStdString(text));
            return;
        }
        grid_.SetCell(col, row, QStringLiteral("0"));
        if (replaced_ == 0) firstReplacedLine_ = line;
        ++replaced_;
    }

    long long Replaced() const { return replaced_; }
    long long FirstReplacedLine() const { return firstReplacedLine_; }

private:
    StringGrid& grid_;
    char separator_;
    long long replaced_ = 0;
    long long firstReplacedLine_ = 0;
};

}  // namespace

// Asks for a file, sets the point count from its lines and fills the grid
// in the layout in force; a value the number check refuses becomes "0",
// and the user is told how many were replaced. A file of fewer than four
// lines is refused with a message and changes nothing. A file that cannot
// be read throws EFOpenError before anything changes. Undo takes the load
// back.
void MainWindow::loadPoints() {
    if (!openDialog_.Execute(this)) return;
    LoadPointsFrom(openDialog_.FileName());
}

void MainWindow::LoadPointsFrom(const QString& fileName) {
    const bool seriesLayout = settings_.SeriesLayout();
    const io::PointFileContents file = io::ReadPointFile(LocalPath(fileName), seriesLayout);
    if (file.xTexts.size() < 2) {
        Dialogs().MessageBox(this,
                             QStringLiteral("Plik zawiera za mało wartości dla dwóch punktów: potrzebne są "
                                            "co najmniej 4 wiersze."),
                             kCaption, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }

    pointGrid_->CommitEdit();
    long long replaced = 0;
    long long firstReplacedLine = 0;
    UndoableChange(QStringLiteral("Wczytaj dane"), [&] {
        ApplyPointCount(static_cast<int>(file.xTexts.size()));
        const int n = std::min(pointCount_, static_cast<int>(file.xTexts.size()));

        GridFiller filler(*pointGrid_, SystemDecimalSeparator());
        if (seriesLayout) {
            const long long yLine = file.lineCount / 2;
            for (int i = 0; i < n; ++i) filler.Fill(i + 1, 1, file.xTexts[i], i + 1);
            for (int i = 0; i < n; ++i) filler.Fill(i + 1, 2, file.yTexts[i], yLine + i + 1);
        } else {
            for (int i = 0; i < n; ++i) {
                filler.Fill(i + 1, 1, file.xTexts[i], 2LL * i + 1);
                filler.Fill(i + 1, 2, file.yTexts[i], 2LL * i + 2);
            }
        }
        replaced = filler.Replaced();
        firstReplacedLine = filler.FirstReplacedLine();
    });

    if (replaced > 0)
        Dialogs().MessageBox(this, QString::fromStdString(io::ReplacedValuesText(replaced, firstReplacedLine)),
                             kCaption, MsgIcon::Information, MsgButtons::Ok);
    if (file.pointsInFile > io::kMaxPoints)
        Dialogs().MessageBox(this, QString::fromStdString(io::TooManyPointsText(file.pointsInFile)), kCaption,
                             MsgIcon::Information, MsgButtons::Ok);
}

// Asks for a file and writes the grid's points to it in the layout in
// force, texts unchanged. Throws EFCreateError; a previous file then stays whole.
void MainWindow::savePoints() {
    if (!saveDialog_.Execute(this)) return;
    pointGrid_->CommitEdit();
    std::vector<std::string> xTexts;
    std::vector<std::string> yTexts;
    PointTexts(xTexts, yTexts);
    io::WritePointFile(LocalPath(saveDialog_.FileName()), xTexts, yTexts, settings_.SeriesLayout());
}

// Empties the x and y rows (labels and hidden columns too) and writes the
// labels "X" and "Y" back.
void MainWindow::clearPoints() {
    pointGrid_->CommitEdit();
    UndoableChange(QStringLiteral("Wyczyść pola"), [this] {
        pointGrid_->ClearRow(1);
        pointGrid_->ClearRow(2);
        pointGrid_->SetCell(0, 1, QStringLiteral("X"));
        pointGrid_->SetCell(0, 2, QStringLiteral("Y"));
    });
}

}  // namespace dopas
