// The grid's spreadsheet commands: copy and paste, the import of column
// files, files dropped on the window, and undo.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>
#include <string>
#include <vector>

#include "io/ColumnText.h"
#include "io/LoadNotices.h"
#include "io/PointFile.h"
#include "mainwindow/ResultBox.h"
#include "mainwindow/MainWindow.h"
#include "platform/DecimalSeparator.h"
#include "platform/TextFile.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "widgets/LocalPath.h"
#include "widgets/StringGrid.h"

namespace dopas {
namespace {

const QString kCaption = QStringLiteral("Dopasowik");
// Snapshots copy grid columns 0 through this one inclusive, so 1001 cells of each of rows 1 and 2.
constexpr int kGridColumns = 1000;
// Column files are read up to this many lines, each up to this many bytes.
constexpr long long kMaxImportLines = 100000;
constexpr std::size_t kMaxImportLineBytes = 4096;

// One step of the grid's history. The change has been made when the step is
// pushed, so the first redo (which QUndoStack runs on push) does nothing.
class GridChange : public QUndoCommand {
public:
    GridChange(const QString& text, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(text), undo_(std::move(undo)), redo_(std::move(redo)) {}
    void undo() override { undo_(); }
    void redo() override {
        // After an undo, each redo reapplies the change through redo_; only the call made by the
        // push is skipped.
        if (pushed_) redo_();
        pushed_ = true;
    }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
    bool pushed_ = false;
};

std::vector<std::string> TextLines(const QString& text) { return SplitLines(text.toStdString()); }

// The first lines of a file, each decoded from UTF-8 or code page 1250.
std::vector<std::string> FileLines(const QString& fileName, long long maxLines) {
    std::vector<std::string> lines;
    // The line callback's result says whether to read on: with maxLines 50 it is false after index
    // 49, so at most 50 lines are kept. The callback does not use its third argument.
    ForEachLine(LocalPath(fileName), kMaxImportLineBytes, [&](long long index, std::string_view line, bool) {
        lines.push_back(io::DecodeText(line));
        return index + 1 < maxLines;
    });
    return lines;
}

// Joins at most the first ten line numbers with commas and adds an ellipsis when there are more;
// for example, twelve skipped lines show ten numbers and then "…".
QString LineList(const std::vector<long long>& lines) {
    QStringList shown;
    for (std::size_t i = 0; i < lines.size() && i < 10; ++i) shown << QString::number(lines[i]);
    if (lines.size() > 10) shown << QStringLiteral("…");
    return shown.join(QStringLiteral(", "));
}

}  // namespace

// Copies the point count and the texts of rows 1 (x) and 2 (y) for every column up to
// kGridColumns, whatever the point count, so two snapshots are equal only when the whole grid
// matches.
MainWindow::GridSnapshot MainWindow::TakeSnapshot() const {
    GridSnapshot snapshot;
    snapshot.pointCount = pointCount_;
    snapshot.x.reserve(kGridColumns + 1);
    snapshot.y.reserve(kGridColumns + 1);
    for (int col = 0; col <= kGridColumns; ++col) {
        snapshot.x.push_back(pointGrid_->Cell(col, 1));
        snapshot.y.push_back(pointGrid_->Cell(col, 2));
    }
    return snapshot;
}

// The count is applied before the cells are written, and only cells whose text differs from the
// snapshot are set.
void MainWindow::RestoreSnapshot(const GridSnapshot& snapshot) {
    pointGrid_->CommitEdit();
    ApplyPointCount(snapshot.pointCount);
    for (int col = 0; col <= kGridColumns; ++col) {
        if (pointGrid_->Cell(col, 1) != snapshot.x[col]) pointGrid_->SetCell(col, 1, snapshot.x[col]);
        if (pointGrid_->Cell(col, 2) != snapshot.y[col]) pointGrid_->SetCell(col, 2, snapshot.y[col]);
    }
}

// Records the change as one undo step holding full snapshots from before and after it. The step is
// pushed after change has run, which GridChange's skipped first redo relies on.
void MainWindow::UndoableChange(const QString& what, const std::function<void()>& change) {
    const GridSnapshot before = TakeSnapshot();
    change();
    GridSnapshot after = TakeSnapshot();
    // A change that leaves the count and every cell as they were, such as pasting the values
    // already there, adds no step.
    if (after == before) return;
    undoStack_->push(new GridChange(
        what, [this, before] { RestoreSnapshot(before); }, [this, after] { RestoreSnapshot(after); }));
}

// Records one edited cell. The cell already holds after when this is called, so the push does not
// write it again.
void MainWindow::CellEdited(int col, int row, const QString& before, const QString& after) {
    undoStack_->push(new GridChange(
        QStringLiteral("Edycja komórki"), [this, col, row, before] { pointGrid_->SetCell(col, row, before); },
        [this, col, row, after] { pointGrid_->SetCell(col, row, after); }));
}

void MainWindow::undo() {
    // Any open cell edit is committed before the stack moves.
    pointGrid_->CommitEdit();
    undoStack_->undo();
}

void MainWindow::redo() {
    pointGrid_->CommitEdit();
    undoStack_->redo();
}

// The selected data cells (or all points when nothing is selected) as
// lines of x and y separated by a tab, which a spreadsheet pastes into two
// columns; a selection within one row gives one value per line.
void MainWindow::copyPoints() {
    pointGrid_->CommitEdit();
    // Without a selection the rectangle spans columns 1 to pointCount_ and rows 1 to 2, which is
    // every point's x and y.
    int left = 1, right = pointCount_, top = 1, bottom = 2;
    const QModelIndexList selected = pointGrid_->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
        // Model indices are zero-based; adding one gives the grid's Cell coordinates. The bounding
        // rectangle of all selected cells is copied, including any unselected cells inside it.
        left = right = selected.front().column() + 1;
        top = bottom = selected.front().row() + 1;
        for (const QModelIndex& index : selected) {
            left = std::min(left, index.column() + 1);
            right = std::max(right, index.column() + 1);
            top = std::min(top, index.row() + 1);
            bottom = std::max(bottom, index.row() + 1);
        }
    }
    QString text;
    // Each column becomes one line with its rows joined by tabs. A selection of columns 3 to 4
    // over rows 1 to 2 gives the two cells of column 3, then the two of column 4, and a one-row
    // selection gives one value per line.
    for (int col = left; col <= right; ++col) {
        QStringList cells;
        for (int row = top; row <= bottom; ++row) cells << pointGrid_->Cell(col, row);
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(text);
}

void MainWindow::pastePoints() {
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard changes nothing and records no step.
    if (text.isEmpty()) return;
    pointGrid_->CommitEdit();
    const char separator = SystemDecimalSeparator();
    if (io::IsSingleValue(text.toStdString())) {
        // One value: into the current cell, as typing it would.
        const int col = std::max(1, pointGrid_->CurrentCol());
        const int row = std::max(1, pointGrid_->CurrentRow());
        // The lambda captures locals by reference, which works because UndoableChange calls it
        // before returning.
        UndoableChange(QStringLiteral("Wklej"), [&] {
            pointGrid_->SetCell(col, row, QString::fromStdString(io::CellValue(text.toStdString(), separator)));
        });
        return;
    }
    // Several values are read as x and y columns, keeping at most io::kMaxPoints points; SetPoints
    // warns when fewer than two are found.
    const io::ColumnPoints points = io::ReadColumns(TextLines(text), separator, io::kMaxPoints);
    SetPoints(points.xTexts, points.yTexts, points.pointsFound);
}

bool MainWindow::SetPoints(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts,
                           long long pointsFound) {
    // With fewer than two x values the warning is shown, the grid is left unchanged and no step is
    // recorded.
    if (xTexts.size() < 2) {
        Dialogs().MessageBox(this,
                             QStringLiteral("Nie znaleziono dwóch punktów: potrzebne są co najmniej dwa wiersze "
                                            "z wartościami x i y."),
                             kCaption, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    UndoableChange(QStringLiteral("Wklej"), [&] {
        // The count becomes the number of x values and point i goes to column i + 1. yTexts is
        // indexed alongside xTexts, so it needs as many entries.
        ApplyPointCount(static_cast<int>(xTexts.size()));
        for (std::size_t i = 0; i < xTexts.size(); ++i) {
            pointGrid_->SetCell(static_cast<int>(i) + 1, 1, QString::fromStdString(xTexts[i]));
            pointGrid_->SetCell(static_cast<int>(i) + 1, 2, QString::fromStdString(yTexts[i]));
        }
    });
    // New points: the chart shows the old ones until the next "Oblicz".
    chartButton_->setEnabled(false);
    // pointsFound counts every point in the input, including those over the limit, so the notice
    // gives both the total found and the number loaded.
    if (pointsFound > io::kMaxPoints)
        Dialogs().MessageBox(this,
                             QStringLiteral("Znaleziono %1 %2. Wczytano tylko pierwsze %3.")
                                 .arg(pointsFound)
                                 .arg(QString::fromStdString(io::PolishForm(pointsFound, "punkt", "punkty", "punktów")))
                                 .arg(io::kMaxPoints),
                             kCaption, MsgIcon::Information, MsgButtons::Ok);
    return true;
}

void MainWindow::importColumns() {
    // A cancelled file dialog reads nothing, and an import the user chose is always reported.
    if (!importDialog_.Execute(this)) return;
    ImportColumnsFrom(importDialog_.FileName(), true);
}

void MainWindow::ImportColumnsFrom(const QString& fileName, bool report) {
    // The file is read, at most kMaxImportLines lines, before any cell is touched.
    const io::ColumnPoints points =
        io::ReadColumns(FileLines(fileName, kMaxImportLines), SystemDecimalSeparator(), io::kMaxPoints);
    pointGrid_->CommitEdit();
    // No report follows a failed SetPoints, which has already shown its own warning, nor an import
    // called with report false.
    if (!SetPoints(points.xTexts, points.yTexts, points.pointsFound) || !report) return;
    // Only the file's name is shown, without its folder.
    QString text = QStringLiteral("Wczytano %1 %2 z pliku %3.")
                         .arg(points.xTexts.size())
                         .arg(QString::fromStdString(io::PolishForm(static_cast<long long>(points.xTexts.size()),
                                                                    "punkt", "punkty", "punktów")))
                         .arg(QFileInfo(fileName).fileName());
    if (!points.skippedLines.empty())
        text += QStringLiteral("\nPominięte wiersze: %1.").arg(LineList(points.skippedLines));
    Dialogs().MessageBox(this, text, kCaption, MsgIcon::Information, MsgButtons::Ok);
}

// Decides from the file's first 50 lines whether it holds columns. A column file is then read
// again from the start by ImportColumnsFrom, and any other file goes to LoadPointsFrom.
void MainWindow::OpenFile(const QString& fileName) {
    // Opened without asking, the file needs no report of what was read.
    if (io::LooksLikeColumns(FileLines(fileName, 50)))
        ImportColumnsFrom(fileName, false);
    else
        LoadPointsFrom(fileName);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is checked: a drag whose first item is a local file is accepted, and any
    // other drag is ignored.
    if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    // Only the first dropped file is opened; the drop is accepted before the file is read.
    event->acceptProposedAction();
    const QString fileName = urls.front().toLocalFile();
    RunHandler([this, fileName] { OpenFile(fileName); });
}

// Shift+F10: the context menu of the grid or the result box, whichever has
// the keyboard, as the menu key opens it.
void MainWindow::showContextMenuOfFocus() {
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = nullptr;
    // Focus on a child of the grid also counts as the grid.
    if (focus && (focus == pointGrid_ || pointGrid_->isAncestorOf(focus))) target = pointGrid_;
    // For the result box the event goes to its viewport, which is where a QPlainTextEdit receives
    // its context menu events.
    if (focus && (focus == resultBox_ || resultBox_->isAncestorOf(focus))) target = resultBox_->viewport();
    if (!target) return;
    const QPoint at = target->rect().center();
    // The menu is placed at the target's centre, given in both local and global coordinates, and
    // sendEvent delivers it before returning.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menu);
}

}  // namespace dopas
