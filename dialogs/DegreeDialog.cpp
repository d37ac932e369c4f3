/*
 * Shows one row of fit statistics per degree for the points of the last computation, and lets the
 * user pick a degree from it. The constructor builds the widgets and ends in ShowNoPoints.
 * ShowRequest stores a request, sets the spin box range with its signals blocked and marks the
 * table stale; it rebuilds at once only while the window is visible, and otherwise showEvent does
 * it. Rebuild reuses the cached built_ table when the bound and the data are unchanged, fills the
 * cells, then highlights and selects the suggested row. SelectedDegree decides whether "Ustaw
 * stopień" is enabled and what degreeChosen carries.
 */
#include "dialogs/DegreeDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/TableFigures.h"
#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"
#include "texts/DegreeTableText.h"
#include "widgets/Application.h"
#include "widgets/Fonts.h"

namespace dopas {

namespace {

// The table shows six significant digits: enough to compare the rows, and
// the columns stay narrow (dopas-fit --degrees gives every digit).
QString Figure(const std::optional<double>& value, char separator) {
    // An empty optional is written as "-". Any other value is rounded to six significant digits
    // before it is written with the given separator.
    return value ? QString::fromStdString(FloatToStr(RoundToSignificant(*value, 6), separator)) : QStringLiteral("-");
}

// True when both hold the same values bit for bit (0 and -0 differ).
const QColor kSuggestedBackground(214, 240, 208);

// The order here must match the header labels and the tips list in the constructor. kColumns comes
// last, so it counts the columns (10) and sizes the table and the per-row text array.
enum Column { kDegree, kSse, kS, kRSquared, kAdjusted, kAicc, kBic, kLoo, kTopP, kRemark, kColumns };

}  // namespace

DegreeDialog::DegreeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("degreeDialog"));
    setWindowTitle(QString::fromUtf8(kDegreeChoiceTitle));
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setSizeGripEnabled(true);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setWordWrap(true);

    maxDegreeSpin_ = new QSpinBox(this);
    maxDegreeSpin_->setObjectName(QStringLiteral("maxDegreeSpin"));
    maxDegreeSpin_->setKeyboardTracking(false);  // one table for a typed number, not one per digit
    // A placeholder range; ShowRequest sets the real one, 1 .. HighestMaxDegree(n).
    maxDegreeSpin_->setRange(1, 1);
    maxDegreeSpin_->setToolTip(QStringLiteral("Najwyższy stopień w tabeli: do liczby punktów minus 1"));
    auto* boundCaption = new QLabel(QStringLiteral("Najwyższy stopień w tabeli:"), this);
    boundCaption->setBuddy(maxDegreeSpin_);
    auto* bound = new QHBoxLayout;
    bound->addWidget(boundCaption);
    bound->addWidget(maxDegreeSpin_);
    bound->addStretch();

    degreeTable_ = new QTableWidget(0, kColumns, this);
    degreeTable_->setObjectName(QStringLiteral("degreeTable"));
    degreeTable_->setHorizontalHeaderLabels({QStringLiteral("m"), QStringLiteral("SSE"), QStringLiteral("s"),
                                             QStringLiteral("R²"), QStringLiteral("R² skor."), QStringLiteral("AICc"),
                                             QStringLiteral("BIC"), QStringLiteral("RMSE LOO"),
                                             QStringLiteral("p (najwyższy wyraz)"), QStringLiteral("Uwagi")});
    const QStringList tips = {
        QStringLiteral("Stopień wielomianu"),
        QStringLiteral("Suma kwadratów reszt"),
        QStringLiteral("Odchylenie standardowe reszt, √(SSE / (N − m − 1))"),
        QStringLiteral("Współczynnik determinacji, 1 − SSE / SST"),
        QStringLiteral("Skorygowany R²: 1 − (SSE / (N − m − 1)) / (SST / (N − 1))"),
        QStringLiteral("Kryterium informacyjne Akaikego z poprawką dla małych prób (mniejsze = lepsze)"),
        QStringLiteral("Bayesowskie kryterium informacyjne (mniejsze = lepsze)"),
        QStringLiteral("Średni kwadratowy błąd kroswalidacji „bez jednego punktu”"),
        QStringLiteral("Wartość p testu F, że wyraz stopnia m jest zerowy (stopień m wobec m − 1)"),
        QStringLiteral("Dlaczego brak liczb"),
    };
    // tips is indexed by column, so it needs exactly kColumns entries.
    for (int column = 0; column < kColumns; ++column)
        degreeTable_->horizontalHeaderItem(column)->setToolTip(tips[column]);
    degreeTable_->verticalHeader()->hide();
    degreeTable_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    degreeTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    degreeTable_->horizontalHeader()->setStretchLastSection(true);
    degreeTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    degreeTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    degreeTable_->setSelectionMode(QAbstractItemView::SingleSelection);

    suggestionLabel_ = new QLabel(this);
    suggestionLabel_->setObjectName(QStringLiteral("suggestionLabel"));
    suggestionLabel_->setWordWrap(true);
    suggestionLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    setDegreeButton_ = new QPushButton(QStringLiteral("Ustaw stopień"), this);
    setDegreeButton_->setObjectName(QStringLiteral("setDegreeButton"));
    setDegreeButton_->setToolTip(
        QStringLiteral("Ustawia stopień zaznaczonego wiersza w oknie głównym i naciska „Oblicz”"));
    // Auto-default is off for both buttons, so neither becomes the default button on focus; Enter
    // is handled through PressOnEnter instead.
    setDegreeButton_->setAutoDefault(false);
    closeButton_ = new QPushButton(QStringLiteral("Zamknij"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setAutoDefault(false);
    PressOnEnter(setDegreeButton_);
    PressOnEnter(closeButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(setDegreeButton_);
    buttons->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel_);
    layout->addLayout(bound);
    // A stretch factor of 1 gives the table all the extra height when the window is resized.
    layout->addWidget(degreeTable_, 1);
    layout->addWidget(suggestionLabel_);
    layout->addLayout(buttons);

    // The bound is recorded only from this signal. Every programmatic range or value change is
    // made under a QSignalBlocker, so it never counts as the user's choice.
    Connect(maxDegreeSpin_, &QSpinBox::valueChanged, this, [this] { maxDegreeChanged(); });
    Connect(setDegreeButton_, &QPushButton::clicked, this, [this] { chooseSelected(); });
    // Closing only hides the window, so built_ and userBound_ survive until it is shown again.
    Connect(closeButton_, &QPushButton::clicked, this, [this] { hide(); });
    Connect(degreeTable_, &QTableWidget::cellDoubleClicked, this, [this] { chooseSelected(); });
    Connect(degreeTable_, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });

    resize(900, 520);
    // The window starts empty, with the spin box and the button disabled.
    ShowNoPoints();
}

// userBound_ and built_ are kept, so the user's bound and the cached table still apply after the
// next ShowRequest.
void DegreeDialog::ShowNoPoints() {
    hasPoints_ = false;
    stale_ = false;
    request_ = fit::FitRequest();
    table_ = fit::DegreeTable();
    statusLabel_->setText(QStringLiteral("Brak dopasowania – naciśnij „Oblicz”."));
    const QSignalBlocker blocker(maxDegreeSpin_);
    maxDegreeSpin_->setRange(1, 1);
    maxDegreeSpin_->setEnabled(false);
    degreeTable_->setRowCount(0);
    suggestionLabel_->clear();
    setDegreeButton_->setEnabled(false);
}

void DegreeDialog::ShowRequest(const fit::FitRequest& request) {
    const int n = request.PointCount();
    // A remembered bound is clamped into the range the points allow. If HighestMaxDegree(n) is 7,
    // a bound of 12 gives 7 and 0 gives 1. userBound_ itself keeps 12, so a larger data set later
    // gets 12 back.
    const int bound = userBound_ ? std::clamp(*userBound_, 1, fit::HighestMaxDegree(n)) : fit::DefaultMaxDegree(n);
    request_ = request;
    hasPoints_ = true;
    {
        // Without the blocker, setValue would reach maxDegreeChanged, store this bound as the
        // user's and rebuild before stale_ and the cleared table are set.
        const QSignalBlocker blocker(maxDegreeSpin_);
        maxDegreeSpin_->setRange(1, fit::HighestMaxDegree(n));
        maxDegreeSpin_->setValue(bound);
        maxDegreeSpin_->setEnabled(true);
    }
    stale_ = true;
    degreeTable_->setRowCount(0);
    suggestionLabel_->clear();
    setDegreeButton_->setEnabled(false);
    // A hidden window defers the work to showEvent, so a request that arrives while the window is
    // closed costs nothing.
    if (isVisible()) Rebuild();
}

void DegreeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a stale table is rebuilt; reopening the window for the same request keeps what is
    // already shown.
    if (stale_) RunHandler([this] { Rebuild(); });
}

void DegreeDialog::maxDegreeChanged() {
    // This can fire with no points only through the user, and the spin box is disabled then; the
    // guard keeps the placeholder value from being stored.
    if (!hasPoints_) return;
    userBound_ = maxDegreeSpin_->value();
    Rebuild();
}

void DegreeDialog::Rebuild() {
    stale_ = false;
    fit::FitRequest wanted = request_;
    // The request's degree field carries the table's bound; the cache check compares it, and the
    // data, with the stored request.
    wanted.degree = maxDegreeSpin_->value();
    const int bound = wanted.degree;
    // The table is rebuilt only when there is none, the bound differs or the points differ.
    // Choosing degree 3 recomputes the same points, ShowRequest comes back with them and the
    // cached table is reused.
    if (!built_ || built_->request.degree != bound || !built_->request.SameData(wanted)) {
        // Up to N = 1000 and degree 999 this takes about a second.
        const WaitCursor wait;
        // The cache is emptied before building. If BuildDegreeTable throws, no table for other
        // data is left paired with this request.
        built_.reset();
        fit::DegreeTable table = fit::BuildDegreeTable(wanted);
        built_ = BuiltTable{std::move(wanted), std::move(table)};
    }
    table_ = built_->table;
    const char separator = SystemDecimalSeparator();
    statusLabel_->setText(QStringLiteral("Wielomiany stopni od 1 do %1 dopasowane do %2 punktów ostatniego "
                                         "„Oblicz”; proponowany stopień jest podświetlony.")
                              .arg(bound)
                              .arg(table_.pointCount));

    // Row r holds degree r + 1, so degree 4 lands in row 3, and the suggested degree is selected
    // at row suggested - 1.
    degreeTable_->setRowCount(static_cast<int>(table_.rows.size()));
    QFont bold = degreeTable_->font();
    bold.setBold(true);
    for (const fit::DegreeRow& row : table_.rows) {
        const int r = row.degree - 1;
        const QString texts[kColumns] = {
            QString::number(row.degree),        Figure(row.sse, separator),
            Figure(row.s, separator),           Figure(row.rSquared, separator),
            Figure(row.adjustedRSquared, separator), Figure(row.aicc, separator),
            Figure(row.bic, separator),         Figure(row.looRmse, separator),
            Figure(row.topP, separator),        QString::fromStdString(texts::RowRemark(table_, row)),
        };
        // When nothing is suggested, the empty optional equals no degree and no row is
        // highlighted.
        const bool suggested = table_.suggested == row.degree;
        for (int column = 0; column < kColumns; ++column) {
            // The remark column is left-aligned as text; the number columns are right-aligned so
            // their digits line up.
            QTableWidgetItem* item = ReadOnlyCell(texts[column], column == kRemark ? Qt::AlignLeft : Qt::AlignRight);
            if (suggested) {
                item->setBackground(kSuggestedBackground);
                item->setFont(bold);
            }
            degreeTable_->setItem(r, column, item);
        }
    }
    suggestionLabel_->setText(QString::fromStdString(texts::SuggestionText(table_, separator)));
    // Selecting a row emits itemSelectionChanged. The explicit call below also covers the case
    // with no suggestion, where nothing is selected and the button must be disabled.
    degreeTable_->clearSelection();
    if (table_.suggested) {
        degreeTable_->selectRow(*table_.suggested - 1);
        degreeTable_->scrollToItem(degreeTable_->item(*table_.suggested - 1, 0));
    }
    selectionChanged();
}

std::optional<int> DegreeDialog::SelectedDegree() const {
    const QList<QTableWidgetItem*> selected = degreeTable_->selectedItems();
    // hasPoints_ is checked so that a selection left over from an earlier table gives no degree
    // after ShowNoPoints.
    if (!hasPoints_ || selected.isEmpty()) return std::nullopt;
    // Single selection of whole rows means every selected item shares one row, so the first item
    // is enough.
    const int degree = selected.front()->row() + 1;
    // A row whose numbers are missing for any reason gives no degree, so "Ustaw stopień" stays
    // disabled and a double click on it does nothing.
    if (table_.Row(degree).missing != fit::DegreeMissing::None) return std::nullopt;
    return degree;
}

void DegreeDialog::selectionChanged() { setDegreeButton_->setEnabled(SelectedDegree().has_value()); }

void DegreeDialog::chooseSelected() {
    // The window itself sets nothing; it only emits the degree for the main window to use.
    if (const auto degree = SelectedDegree()) emit degreeChosen(*degree);
}

}  // namespace dopas
