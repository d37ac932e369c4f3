#include "mainwindow/PointTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QStringList>
#include <QStyle>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>

#include "config/Settings.h"
#include "config/Version.h"
#include "io/ColumnText.h"
#include "io/PointFile.h"
#include "platform/DecimalSeparator.h"
#include "platform/AtomicWrite.h"
#include "platform/LineReader.h"
#include "texts/LoadNotices.h"
#include "widgets/Application.h"
#include "widgets/Dialogs.h"
#include "widgets/Glyphs.h"
#include "widgets/LocalPath.h"
#include "widgets/StringGrid.h"

namespace dopas {
namespace {

const QString kCaption = QString::fromUtf8(config::kProductName);
// A file whose first lines look like columns opens as a column file.
constexpr long long kColumnSniffLines = 50;
// The points the grid shows without its scroll bar.
constexpr int kPointsWithoutScrollBar = 10;

// The first ten numbers of a list, and how many there are when more.
QString LineList(const std::vector<long long>& lines) {
    QStringList shown;
    for (std::size_t i = 0; i < lines.size() && i < 10; ++i) shown << QString::number(lines[i]);
    if (lines.size() > 10) shown << QStringLiteral("… (razem %1)").arg(lines.size());
    return shown.join(QStringLiteral(", "));
}

QString PointsText(long long count) {
    return QStringLiteral("%1 %2").arg(count).arg(
        QString::fromStdString(texts::PolishForm(count, "punkt", "punkty", "punktów")));
}

// That rows of data (or pairs of two rows) were passed over, and which.
QString PassedOverNote(const io::ColumnPoints& points) {
    const auto count = static_cast<long long>(points.badLines.size());
    const std::string what = points.twoRows ? texts::PolishForm(count, "kolumnę", "kolumny", "kolumn")
                                            : texts::PolishForm(count, "wiersz", "wiersze", "wierszy");
    return QStringLiteral("Pominięto %1 %2 bez liczby x lub y: %3.")
        .arg(count)
        .arg(QString::fromStdString(what), LineList(points.badLines));
}

// That more points were found than were taken.
QString CutNote(const io::ColumnPoints& points, int kept) {
    return QStringLiteral("Znaleziono %1. Wczytano tylko pierwsze %2.").arg(PointsText(points.pointsFound)).arg(kept);
}

void Notice(QWidget* owner, const QString& text, MsgIcon icon = MsgIcon::Information) {
    Dialogs().MessageBox(owner, text, kCaption, icon, MsgButtons::Ok);
}

}  // namespace

PointTable::PointTable(StringGrid* grid, PointModel& model, QWidget* window, config::Settings& settings,
                       FileDialog& saveDialog, FolderMemory& folders)
    : QObject(window),
      grid_(grid),
      model_(&model),
      window_(window),
      settings_(settings),
      saveDialog_(saveDialog),
      openDialog_(FileDialog::Kind::Open, kTextFileFilter, QStringLiteral("txt"), folders),
      importDialog_(FileDialog::Kind::Open,
                    QStringLiteral("Pliki kolumn (*.csv *.tsv *.txt *.dat);;Wszystkie pliki (*.*)"), QString(),
                    folders),
      exportDialog_(FileDialog::Kind::Save,
                    QStringLiteral("Pliki CSV (*.csv);;Pliki TSV (*.tsv);;Wszystkie pliki (*.*)"),
                    QStringLiteral("csv"), folders),
      gridHeight_(grid->height()) {
    setObjectName(QStringLiteral("pointTable"));
    grid_->setModel(model_);
    editTriggers_ = grid_->editTriggers();
    BuildMenu();
    Connect(grid_, &StringGrid::Exited, this, [this] { grid_->ClearSelectionRect(); });
    connect(grid_, &StringGrid::ContextMenuRequested, this, [this](QPoint at) { menu_->popup(at); });
    connect(model_, &PointModel::countChanged, this, [this](int count) { FitGridHeight(count); });
    // Files dropped on the window are opened as a command line names them.
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
}

void PointTable::BuildMenu() {
    menu_ = new QMenu(window_);
    menu_->setObjectName(QStringLiteral("gridMenu"));
    const auto add = [this](const QIcon& icon, const QString& text, const char* name, auto handler) {
        QAction* action = icon.isNull() ? menu_->addAction(text) : menu_->addAction(icon, text);
        action->setObjectName(QString::fromLatin1(name));
        Connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    loadPointsAction_ = add(GlyphIcon(Glyph::Load), QStringLiteral("Wczytaj dane"), "loadPointsAction",
                            &PointTable::loadPoints);
    savePointsAction_ = add(GlyphIcon(Glyph::Save), QStringLiteral("Zapisz dane"), "savePointsAction",
                            &PointTable::savePoints);
    clearPointsAction_ = add(GlyphIcon(Glyph::Clear), QStringLiteral("Wyczyść pola"), "clearPointsAction",
                             &PointTable::clearPoints);
    menu_->addSeparator();
    undoAction_ = add(QIcon(), QStringLiteral("Cofnij"), "undoAction", &PointTable::undo);
    undoAction_->setShortcut(QKeySequence::Undo);
    undoAction_->setEnabled(false);
    redoAction_ = add(QIcon(), QStringLiteral("Ponów"), "redoAction", &PointTable::redo);
    redoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redoAction_->setEnabled(false);
    copyPointsAction_ = add(GlyphIcon(Glyph::Clipboard), QStringLiteral("Kopiuj"), "copyPointsAction",
                            &PointTable::copyPoints);
    copyPointsAction_->setShortcut(QKeySequence::Copy);
    pastePointsAction_ = add(QIcon(), QStringLiteral("Wklej"), "pastePointsAction", &PointTable::pastePoints);
    pastePointsAction_->setShortcut(QKeySequence::Paste);
    importColumnsAction_ = add(GlyphIcon(Glyph::Load), QStringLiteral("Importuj kolumny…"), "importColumnsAction",
                               &PointTable::importColumns);
    exportColumnsAction_ = add(GlyphIcon(Glyph::Save), QStringLiteral("Eksportuj kolumny…"), "exportColumnsAction",
                               &PointTable::exportColumns);
    connect(model_->History(), &QUndoStack::canUndoChanged, undoAction_,
            [this](bool can) { undoAction_->setEnabled(can && !locked_); });
    connect(model_->History(), &QUndoStack::canRedoChanged, redoAction_,
            [this](bool can) { redoAction_->setEnabled(can && !locked_); });

    // The grid's own keys work while the grid (or a cell editor) has the
    // keyboard; a cell editor keeps its own Ctrl+C, Ctrl+V and Ctrl+Z.
    for (QAction* action : {undoAction_, redoAction_, copyPointsAction_, pastePointsAction_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setShortcutVisibleInContextMenu(true);
        grid_->addAction(action);
    }
    // Loading and saving points work from anywhere in the window.
    loadPointsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    savePointsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction* action : {loadPointsAction_, savePointsAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        window_->addAction(action);
    }
}

void PointTable::FitGridHeight(int pointCount) {
    const int scrollBar = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid_->setFixedHeight(pointCount > kPointsWithoutScrollBar ? gridHeight_ + scrollBar : gridHeight_);
}

void PointTable::undo() {
    grid_->CommitEdit();
    model_->Undo();
}

void PointTable::redo() {
    grid_->CommitEdit();
    model_->Redo();
}

// ---------------------------------------------------------------------------
// Data files.

// Asks for a file, sets the point count from its lines and fills the grid
// in the layout in force; a value the number check refuses becomes "0",
// and the user is told how many were replaced. A file of fewer than four
// lines is refused with a message and changes nothing. A file that cannot
// be read throws EFOpenError before anything changes. Undo takes the load
// back.
void PointTable::loadPoints() {
    if (!openDialog_.Execute(window_)) return;
    LoadPointsFrom(openDialog_.FileName());
}

void PointTable::LoadPointsFrom(const QString& fileName) {
    const bool seriesLayout = settings_.SeriesLayout();
    io::PointFileContents file = io::ReadPointFile(LocalPath(fileName), seriesLayout);
    if (file.xTexts.size() < 2) {
        Notice(window_,
               QStringLiteral("Plik zawiera za mało wartości dla dwóch punktów: potrzebne są co najmniej 4 wiersze."),
               MsgIcon::Warning);
        return;
    }

    grid_->CommitEdit();
    const io::Replacement replaced = io::ReplaceNonNumbers(file, seriesLayout, SystemDecimalSeparator());
    model_->PutPoints(QStringLiteral("Wczytaj dane"), static_cast<int>(file.xTexts.size()), 1, file.xTexts,
                      file.yTexts);
    emit pointsLoaded();

    // One notice for all there is to say.
    QStringList notes;
    if (replaced.count > 0)
        notes << QString::fromStdString(texts::ReplacedValuesText(replaced.count, replaced.firstLine));
    if (file.pointsInFile > io::kMaxPoints)
        notes << QString::fromStdString(texts::TooManyPointsText(file.pointsInFile));
    if (!notes.isEmpty()) Notice(window_, notes.join(QLatin1Char('\n')));
}

// Asks for a file and writes the grid's points to it in the layout in
// force, texts unchanged. Throws EFCreateError; a previous file then stays whole.
void PointTable::savePoints() {
    if (!saveDialog_.Execute(window_)) return;
    grid_->CommitEdit();
    const Texts texts = PointTexts();
    io::WritePointFile(LocalPath(saveDialog_.FileName()), texts.x, texts.y, settings_.SeriesLayout());
}

// Empties the x and y of every point, hidden ones too.
void PointTable::clearPoints() {
    grid_->CommitEdit();
    model_->ClearTexts(QStringLiteral("Wyczyść pola"));
}

// ---------------------------------------------------------------------------
// Spreadsheet commands.

// The selected data cells (or all points when nothing is selected) as
// lines of x and y separated by a tab, which a spreadsheet pastes into two
// columns; a selection within one row gives one value per line.
void PointTable::copyPoints() {
    grid_->CommitEdit();
    int left = 1, right = model_->Count(), top = kXRow, bottom = kYRow;
    const QModelIndexList selected = grid_->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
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
    for (int col = left; col <= right; ++col) {
        QStringList cells;
        for (int row = top; row <= bottom; ++row)
            cells << model_->Text(col, row == kXRow ? PointModel::kX : PointModel::kY);
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(text);
}

// Columns go in from the current point on, the point count growing as
// needed; with no current cell, on point 1 or with the whole table
// selected they replace the table. One value goes into the current cell.
// The clipboard's text is copied once, as UTF-8, however long it is; what
// is read from it keeps at most the points the table takes.
void PointTable::pastePoints() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    grid_->CommitEdit();
    const char separator = SystemDecimalSeparator();
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    io::ColumnPoints points;
    if (io::IsSingleValue(bytes)) {
        // A text longer than a cell takes is never put into one.
        const QStringView trimmed = QStringView(text).trimmed();
        if (trimmed.size() <= StringGrid::kMaxCellLength) {
            // One value: into the current cell, as typing it would.
            const QString value = QString::fromStdString(io::CellValue(trimmed.toString().toStdString(), separator));
            const int point = std::max(1, grid_->CurrentCol());
            const auto axis = grid_->CurrentRow() == kYRow ? PointModel::kY : PointModel::kX;
            model_->PutText(point, axis, value);
            return;
        }
        points = io::ReadPairsOfOneLine(bytes, separator, io::kMaxPoints);
        if (points.xTexts.empty()) {
            Notice(window_,
                   QStringLiteral("Schowek zawiera tekst o długości %1 %2, który nie jest kolumnami liczb. "
                                  "Jedna wartość może mieć najwyżej %3 %4.")
                       .arg(trimmed.size())
                       .arg(QString::fromStdString(texts::PolishForm(trimmed.size(), "znaku", "znaków", "znaków")))
                       .arg(StringGrid::kMaxCellLength)
                       .arg(QString::fromStdString(
                           texts::PolishForm(StringGrid::kMaxCellLength, "znak", "znaki", "znaków"))),
                   MsgIcon::Warning);
            return;
        }
    } else {
        points = io::ReadColumns(SplitLines(bytes), separator, io::kMaxPoints);
    }
    int kept = 0;
    if (!SetPoints(points.xTexts, points.yTexts, PasteStart(), &kept)) return;
    QStringList notes;
    if (points.pointsFound > kept)
        notes << CutNote(points, kept);
    if (!points.badLines.empty()) notes << PassedOverNote(points);
    if (!notes.isEmpty()) Notice(window_, notes.join(QLatin1Char('\n')));
}

int PointTable::PasteStart() const {
    const int col = grid_->CurrentCol();
    if (col <= 1) return 1;
    const auto selected = grid_->selectionModel()->selectedIndexes().size();
    return selected >= 2 * model_->Count() ? 1 : col;
}

bool PointTable::SetPoints(const std::vector<std::string>& xTexts, const std::vector<std::string>& yTexts, int first,
                           int* kept) {
    if (xTexts.size() < 2) {
        Notice(window_,
               QStringLiteral("Nie znaleziono dwóch punktów: potrzebne są co najmniej dwa wiersze z wartościami x i y."),
               MsgIcon::Warning);
        return false;
    }
    *kept = std::min(static_cast<int>(xTexts.size()), io::kMaxPoints - first + 1);
    const int count = first == 1 ? *kept : std::max(model_->Count(), first - 1 + *kept);
    model_->PutPoints(QStringLiteral("Wklej"), count, first, xTexts, yTexts);
    emit pointsReplaced();
    return true;
}

void PointTable::importColumns() {
    if (!importDialog_.Execute(window_)) return;
    ImportColumnsFrom(importDialog_.FileName(), true);
}

// Says in one notice what was read: with `report`, how many points and
// which lines were passed over; else only what the user must know (points
// beyond the limit, rows of data passed over).
void PointTable::ImportColumnsFrom(const QString& fileName, bool report) {
    const io::ColumnPoints points = io::ReadColumnFile(LocalPath(fileName), SystemDecimalSeparator(), io::kMaxPoints);
    grid_->CommitEdit();
    int kept = 0;
    if (!SetPoints(points.xTexts, points.yTexts, 1, &kept)) return;
    const QString name = QFileInfo(fileName).fileName();
    const bool cut = points.pointsFound > kept;
    QStringList notes;
    if (report && cut)
        notes << QStringLiteral("Znaleziono %1 w pliku %2. Wczytano tylko pierwsze %3.")
                     .arg(PointsText(points.pointsFound), name)
                     .arg(kept);
    else if (report)
        notes << QStringLiteral("Wczytano %1 z pliku %2.").arg(PointsText(kept), name);
    else if (cut)
        notes << CutNote(points, kept);
    if (report && !points.skippedLines.empty())
        notes << QStringLiteral("Pominięte wiersze: %1.").arg(LineList(points.skippedLines));
    if (!points.badLines.empty() && (!report || points.twoRows)) notes << PassedOverNote(points);
    if (!notes.isEmpty()) Notice(window_, notes.join(QLatin1Char('\n')));
}

// Asks for a file and writes the points as two columns with a heading, x
// and y, numbers in the user's decimal separator: tab-separated for a .tsv
// or .txt name, else comma-separated (semicolons under a decimal comma), as
// a spreadsheet reads them. Throws EFCreateError; a previous file then stays whole.
void PointTable::exportColumns() {
    if (!exportDialog_.Execute(window_)) return;
    grid_->CommitEdit();
    const QString suffix = QFileInfo(exportDialog_.FileName()).suffix().toLower();
    const char decimal = SystemDecimalSeparator();
    const char column = io::ExportSeparator(suffix.toStdString(), decimal);
    const Texts texts = PointTexts();
    WriteLines(LocalPath(exportDialog_.FileName()), io::ColumnFileLines(texts.x, texts.y, decimal, column));
}

void PointTable::OpenFile(const QString& fileName) {
    // Opened without asking, the file needs no report of what was read.
    if (io::LooksLikeColumns(io::FirstLines(LocalPath(fileName), kColumnSniffLines)))
        ImportColumnsFrom(fileName, false);
    else
        LoadPointsFrom(fileName);
}

bool PointTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    if (locked_ && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) return true;
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const QList<QUrl> urls = enter->mimeData()->urls();
        if (!urls.isEmpty() && urls.front().isLocalFile()) enter->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QList<QUrl> urls = drop->mimeData()->urls();
        if (urls.isEmpty() || !urls.front().isLocalFile()) return true;
        drop->acceptProposedAction();
        const QString fileName = urls.front().toLocalFile();
        RunHandler([this, fileName] { OpenFile(fileName); });
        return true;
    }
    return false;
}

void PointTable::SetLocked(bool locked) {
    if (locked == locked_) return;
    locked_ = locked;
    grid_->CommitEdit();
    grid_->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : editTriggers_);
    for (QAction* action : {loadPointsAction_, clearPointsAction_, pastePointsAction_, importColumnsAction_})
        action->setEnabled(!locked);
    undoAction_->setEnabled(!locked && model_->History()->canUndo());
    redoAction_->setEnabled(!locked && model_->History()->canRedo());
}

}  // namespace dopas
