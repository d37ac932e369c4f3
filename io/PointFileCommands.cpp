/*
 * Carries out the grid menu's load, save and clear on the main form. A load reads the file through
 * ReadPointFile, sets the point count from the texts it kept, then fills columns 1 to n through
 * GridFiller. GridFiller puts "0" in place of each non-number and keeps the count of replacements
 * and the file line of the first. The two messages after a load come from those tallies and from
 * the file's full point count. A save reads the same columns back and writes them in the form's
 * layout; column 0 holds the row labels.
 */
#include "io/PointFileCommands.h"

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "io/LocalPath.h"
#include "io/PointFile.h"
#include "io/PolishCount.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/TStringGrid.h"

namespace dopas::io {
namespace {

// Title of every message box this file shows.
const QString kCaption = QStringLiteral("Dopasowik");

// The load's number check. A number beyond the double's range ("1E400") is
// still a number: it is kept, and the computation reports the overflow,
// rather than the load stopping half done.
bool IsNumber(const std::string& text, char decimalSeparator) {
    try {
        return IsValidNumber(text, decimalSeparator);
    } catch (const EMathError&) {
        return true;
    }
}

// Puts loaded texts into cells, "0" for each one that is not a number, and
// remembers how many were replaced and the file line of the first.
class GridFiller {
public:
    GridFiller(TStringGrid& grid, char decimalSeparator) : grid_(grid), separator_(decimalSeparator) {}

    void Fill(int col, int row, const std::string& text, long long line) {
        if (IsNumber(text, separator_)) {
            grid_.SetCell(col, row, QString::fromStdString(text));
            return;
        }
        grid_.SetCell(col, row, QStringLiteral("0"));
        // Fill is called in rising file-line order in both layouts, so the first replacement is
        // also the one on the lowest line.
        if (replaced_ == 0) firstReplacedLine_ = line;
        ++replaced_;
    }

    long long Replaced() const { return replaced_; }
    long long FirstReplacedLine() const { return firstReplacedLine_; }

private:
    TStringGrid& grid_;
    char separator_;
    long long replaced_ = 0;
    long long firstReplacedLine_ = 0;
};

QString ReplacedValuesText(long long count, long long firstLine) {
    // One replacement gets a sentence of its own, so PolishForm only sees counts of two or more
    // and its `one` form is never chosen; 3 takes the few verbs, 5 or 12 the many.
    if (count == 1)
        return QStringLiteral("1 wartość z pliku nie była liczbą i została zastąpiona przez 0 (wiersz %1 pliku).")
            .arg(firstLine);
    const QString verbs = PolishForm(count, {}, QStringLiteral("nie były liczbami i zostały zastąpione"),
                                     QStringLiteral("nie było liczbami i zostało zastąpionych"));
    return QStringLiteral("%1 wartości z pliku %2 przez 0.\nPierwsza z nich jest w wierszu %3 pliku.")
        .arg(QString::number(count), verbs, QString::number(firstLine));
}

QString TooManyPointsText(long long pointsInFile) {
    return QStringLiteral("Plik zawiera %1 %2. Wczytano tylko pierwsze %3.")
        .arg(QString::number(pointsInFile),
             PolishForm(pointsInFile, QStringLiteral("punkt"), QStringLiteral("punkty"), QStringLiteral("punktów")),
             QString::number(kMaxPoints));
}

}  // namespace

void LoadPoints(TForm1& form) {
    if (!form.OpenDialog1.Execute(&form)) return;
    const bool seriesLayout = form.FSeriesLayout;
    const PointFileContents file = ReadPointFile(LocalPath(form.OpenDialog1.FileName()), seriesLayout);
    // ReadPointFile leaves the vectors empty below two points, so the count, the cells and any
    // open edit stay as they were.
    if (file.xTexts.size() < 2) {
        Dialogs().MessageBox(&form,
                             QStringLiteral("Plik zawiera za mało wartości dla dwóch punktów: potrzebne są "
                                            "co najmniej 4 wiersze."),
                             kCaption, MsgIcon::Warning, MsgButtons::Ok);
        return;
    }

    // The edit in progress goes into its cell before the count changes and the cells are
    // overwritten.
    form.StringGrid1->CommitEdit();
    // FLastIndex is one below the count; n is then the smaller of the count ApplyPointCount leaves
    // and the texts read, so no index passes either the vectors or the columns.
    form.FLastIndex = static_cast<int>(file.xTexts.size()) - 1;
    form.ApplyPointCount();
    const int n = std::min(form.FLastIndex + 1, static_cast<int>(file.xTexts.size()));

    GridFiller filler(*form.StringGrid1, form.DecimalSeparator());
    if (seriesLayout) {
        const long long yLine = file.lineCount / 2;
        // Point i goes to column i + 1, x in row 1 and y in row 2.
        for (int i = 0; i < n; ++i) filler.Fill(i + 1, 1, file.xTexts[i], i + 1);
        for (int i = 0; i < n; ++i) filler.Fill(i + 1, 2, file.yTexts[i], yLine + i + 1);
    } else {
        for (int i = 0; i < n; ++i) {
            filler.Fill(i + 1, 1, file.xTexts[i], 2LL * i + 1);
            filler.Fill(i + 1, 2, file.yTexts[i], 2LL * i + 2);
        }
    }

    if (filler.Replaced() > 0)
        Dialogs().MessageBox(&form, ReplacedValuesText(filler.Replaced(), filler.FirstReplacedLine()), kCaption,
                             MsgIcon::Information, MsgButtons::Ok);
    // pointsInFile counts the whole file, while only kMaxPoints points were read.
    if (file.pointsInFile > kMaxPoints)
        Dialogs().MessageBox(&form, TooManyPointsText(file.pointsInFile), kCaption, MsgIcon::Information,
                             MsgButtons::Ok);
}

void SavePoints(TForm1& form) {
    if (!form.SaveDialog1.Execute(&form)) return;
    form.StringGrid1->CommitEdit();
    // Every column from 1 to the count is saved as it stands, empty or non-number cells included.
    const int n = form.FLastIndex + 1;
    std::vector<std::string> xTexts;
    std::vector<std::string> yTexts;
    for (int col = 1; col <= n; ++col) {
        xTexts.push_back(form.StringGrid1->Cell(col, 1).toStdString());
        yTexts.push_back(form.StringGrid1->Cell(col, 2).toStdString());
    }
    WritePointFile(LocalPath(form.SaveDialog1.FileName()), xTexts, yTexts, form.FSeriesLayout);
}

void ClearPoints(TForm1& form) {
    TStringGrid& grid = *form.StringGrid1;
    // The open edit is committed first so that it belongs to the grid before the rows are emptied.
    grid.CommitEdit();
    grid.ClearRow(1);
    grid.ClearRow(2);
    grid.SetCell(0, 1, QStringLiteral("X"));
    grid.SetCell(0, 2, QStringLiteral("Y"));
}

}  // namespace dopas::io
