/*
 * Builds and runs the modeless statistics window for one accurate polynomial fit. ShowNoFit,
 * ShowPending and ShowFit are the entry points, and each goes through Clear first, so nothing from
 * an earlier fit survives. ShowFigures stores the fit in fit_, sets hasFit_ and creates one table
 * row per coefficient, including empty cells for the level-dependent columns. ShowInference then
 * fills those cells for the chosen level and finishes by calling evaluate and invert, so the x and
 * y answers follow every level change. The copy actions read fit_ rather than the labels, and are
 * guarded by hasFit_.
 */
#include "dialogs/StatisticsDialog.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "dialogs/DegreeDialog.h"
#include "dialogs/TableFigures.h"
#include "fit/Intervals.h"
#include "platform/DecimalSeparator.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "texts/IntervalsText.h"
#include "texts/TrustText.h"
#include "widgets/Application.h"
#include "widgets/Fonts.h"

namespace dopas {

namespace {

// Every number the window shows or copies is written here with the same separator that TypedNumber
// reads with, so a copied value can be typed back.
QString Number(double value, char separator) { return QString::fromStdString(FloatToStr(value, separator)); }

// Caption of a coefficient row: with degree m, row r holds x^(m − r), so for m = 2 the rows read
// x^2, x^1, x^0.
QString Power(int k) { return QStringLiteral("x^%1").arg(k); }

// The condition as the window shows it: "12.3", "4560", "1.23E15". The
// estimate is good to a few digits only: rounded to three significant ones.
QString ConditionText(double condition, char separator) {
    // Infinity and NaN both get words instead of a number; a rank-deficient fit never reaches this
    // function, because ShowFigures writes "nieskończone" itself.
    if (!std::isfinite(condition)) return QStringLiteral("przekracza zakres liczb double");
    const double rounded = RoundToSignificant(condition, 3);
    // Below a million the three rounded digits are written plainly: 4563.2 rounds to 4560 and
    // shows "4560".
    if (rounded < 1e6) return Number(rounded, separator);
    // Example: 1234567 rounds to 1230000, floor(log10) is 6, and the mantissa 1.23 gives "1.23E6";
    // the division by 10^6 can leave binary noise, so the mantissa is rounded to three digits
    // again.
    const int exponent = static_cast<int>(std::floor(std::log10(rounded)));
    double mantissa = RoundToSignificant(rounded / std::pow(10.0, exponent), 3);
    return Number(mantissa, separator) + QStringLiteral("E%1").arg(exponent);
}

// Value labels are selectable, so a single figure can be copied with the mouse or the keyboard.
QLabel* ValueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

// A number that may not exist: "–" then.
QString Optional(const std::optional<double>& value, char separator) {
    // A missing value and a NaN both show as the dash, so Infer may leave a figure undefined
    // either way.
    return value && !std::isnan(*value) ? Number(*value, separator) : QStringLiteral("–");
}

QString IntervalText(double lower, double upper, char separator) {
    // Bounds are split by "; " so that a comma decimal separator stays unambiguous, as in "[1,2;
    // 3,4]".
    return QStringLiteral("[%1; %2]").arg(Number(lower, separator), Number(upper, separator));
}

// A field with a typed text that is not a number is red.
void MarkInvalid(QLineEdit* edit, bool invalid) {
    // The state lives in the "invalid" property; returning when it is unchanged keeps every
    // keystroke from rebuilding the palette.
    if (edit->property("invalid").toBool() == invalid) return;
    edit->setProperty("invalid", invalid);
    if (!invalid) {
        edit->setPalette(QPalette());  // the inherited colours again
        return;
    }
    // The widget's current palette is copied so that only the Base colour changes and every other
    // role stays inherited.
    QPalette red = edit->palette();
    red.setColor(QPalette::Base, QColor(255, 200, 200));
    edit->setPalette(red);
}

// A button that runs `handler` when clicked or when Enter is pressed on it;
// Enter in the x or y field never presses it.
QPushButton* CommandButton(const QString& text, const char* name, QWidget* parent, std::function<void()> handler) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a QDialog an auto-default button becomes the default when it gets focus, and Enter
    // anywhere then presses it; turning this off is what keeps Enter in the x and y fields from
    // copying or opening anything.
    button->setAutoDefault(false);
    PressOnEnter(button);
    Connect(button, &QPushButton::clicked, parent, std::move(handler));
    return button;
}

// A row of a field, its caption before it and what it gives after it.
QHBoxLayout* FieldRow(const QString& caption, QLineEdit* field, QLabel* result, QWidget* parent) {
    auto* row = new QHBoxLayout;
    auto* captionLabel = new QLabel(caption, parent);
    captionLabel->setBuddy(field);
    row->addWidget(captionLabel);
    // Stretch 2 for the field against 3 for the result gives the answer, which can be a long
    // message or several lines, the larger share of the row.
    row->addWidget(field, 2);
    row->addSpacing(8);
    row->addWidget(result, 3);
    return row;
}

}  // namespace

// Every widget is created, then laid out; the closing ShowNoFit puts the fields, buttons and
// actions in their disabled state until a fit arrives.
StatisticsDialog::StatisticsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("statisticsDialog"));
    setWindowTitle(QString::fromUtf8(texts::kStatisticsWindowTitle));
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setSizeGripEnabled(true);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setWordWrap(true);

    // Which points the figures belong to, and whether the table still holds them.
    pointsLabel_ = new QLabel(this);
    pointsLabel_->setObjectName(QStringLiteral("pointsLabel"));
    pointsLabel_->setWordWrap(true);

    // The warning text is fixed; ShowFigures only switches its visibility according to
    // reportUnreliable.
    warningLabel_ = new QLabel(QString::fromUtf8(texts::kUnreliableWarningInStatistics), this);
    warningLabel_->setObjectName(QStringLiteral("warningLabel"));
    warningLabel_->setWordWrap(true);
    warningLabel_->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11, true));
    QPalette red = warningLabel_->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    warningLabel_->setPalette(red);

    // Potęga, Współczynnik and Błąd standardowy first, as always; then the
    // interval at the chosen level and the t test.
    coefficientTable_ = new QTableWidget(0, 7, this);
    coefficientTable_->setObjectName(QStringLiteral("coefficientTable"));
    coefficientTable_->setHorizontalHeaderLabels({QStringLiteral("Potęga"), QStringLiteral("Współczynnik"),
                                                  QStringLiteral("Błąd standardowy"), QStringLiteral("Przedział od"),
                                                  QStringLiteral("Przedział do"), QStringLiteral("t"),
                                                  QStringLiteral("p")});
    coefficientTable_->verticalHeader()->hide();
    // Rows are just one line of the dialog font high, plus 6 pixels.
    coefficientTable_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Every column as wide as its longest number (15 digits never cut); the
    // table scrolls sideways in a narrow window.
    coefficientTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // After each column fits its contents, the last column (p) takes any width left over.
    coefficientTable_->horizontalHeader()->setStretchLastSection(true);
    // Cells are read-only, but several can be selected at once so they can be copied.
    coefficientTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coefficientTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Shown only when the fit's status is OutOfRange, and hidden again by every Clear.
    noteLabel_ = new QLabel(QStringLiteral("Współczynniki przekraczają zakres liczb double – podano tylko "
                                           "statystyki dopasowania."),
                            this);
    noteLabel_->setObjectName(QStringLiteral("noteLabel"));
    noteLabel_->setWordWrap(true);

    intervalNoteLabel_ = ValueLabel("intervalNoteLabel", this);

    levelBox_ = new QComboBox(this);
    levelBox_->setObjectName(QStringLiteral("levelBox"));
    for (double level : fit::kConfidenceLevels)
        levelBox_->addItem(QStringLiteral("%1 %").arg(static_cast<int>(std::lround(level * 100))), level);
    levelBox_->setCurrentIndex(levelBox_->findData(fit::kDefaultConfidenceLevel));
    // A new level recomputes only the level-dependent figures; the fit itself is not recomputed.
    Connect(levelBox_, &QComboBox::currentIndexChanged, this, [this] { ShowInference(); });
    auto* levelRow = new QHBoxLayout;
    auto* levelCaption = new QLabel(QStringLiteral("Poziom ufności przedziałów:"), this);
    levelCaption->setBuddy(levelBox_);
    levelRow->addWidget(levelCaption);
    levelRow->addWidget(levelBox_);
    levelRow->addStretch();

    rSquaredLabel_ = ValueLabel("rSquaredLabel", this);
    adjustedRSquaredLabel_ = ValueLabel("adjustedRSquaredLabel", this);
    fLabel_ = ValueLabel("fLabel", this);
    sLabel_ = ValueLabel("sLabel", this);
    degreesOfFreedomLabel_ = ValueLabel("degreesOfFreedomLabel", this);
    sseLabel_ = ValueLabel("sseLabel", this);
    aicLabel_ = ValueLabel("aicLabel", this);
    bicLabel_ = ValueLabel("bicLabel", this);
    conditionLabel_ = ValueLabel("conditionLabel", this);
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("R² (współczynnik determinacji):"), rSquaredLabel_);
    figures->addRow(QStringLiteral("R² skorygowany:"), adjustedRSquaredLabel_);
    figures->addRow(QStringLiteral("F regresji (p):"), fLabel_);
    figures->addRow(QStringLiteral("s (odchylenie standardowe reszt):"), sLabel_);
    figures->addRow(QStringLiteral("Stopnie swobody N − m − 1:"), degreesOfFreedomLabel_);
    figures->addRow(QStringLiteral("SSE (suma kwadratów reszt):"), sseLabel_);
    figures->addRow(QStringLiteral("AIC:"), aicLabel_);
    figures->addRow(QStringLiteral("BIC:"), bicLabel_);
    figures->addRow(QStringLiteral("Uwarunkowanie (cond₂ macierzy Vandermonde'a):"), conditionLabel_);

    xEdit_ = new QLineEdit(this);
    xEdit_->setObjectName(QStringLiteral("xEdit"));
    valueLabel_ = ValueLabel("valueLabel", this);
    valueLabel_->setWordWrap(false);
    // The x field is evaluated on every keystroke, so there is no button to press.
    Connect(xEdit_, &QLineEdit::textChanged, this, [this] { evaluate(); });
    QHBoxLayout* calculator = FieldRow(QStringLiteral("x ="), xEdit_, valueLabel_, this);
    // The "P(x) =" caption is inserted just before the result, that is after the spacing FieldRow
    // put between field and answer.
    calculator->insertWidget(calculator->indexOf(valueLabel_), new QLabel(QStringLiteral("P(x) ="), this));
    confidenceLabel_ = ValueLabel("confidenceLabel", this);
    predictionLabel_ = ValueLabel("predictionLabel", this);
    auto* atX = new QFormLayout;
    atX->addRow(QStringLiteral("Przedział ufności średniej P(x):"), confidenceLabel_);
    atX->addRow(QStringLiteral("Przedział predykcji pomiaru w x:"), predictionLabel_);

    yEdit_ = new QLineEdit(this);
    yEdit_->setObjectName(QStringLiteral("yEdit"));
    inverseLabel_ = ValueLabel("inverseLabel", this);
    // Like x, the y field is solved again on each keystroke; while the text is not a number, the
    // last answer stays.
    Connect(yEdit_, &QLineEdit::textChanged, this, [this] { invert(); });
    QHBoxLayout* inverse = FieldRow(QStringLiteral("Odwrotnie: P(x) = y dla y ="), yEdit_, inverseLabel_, this);

    copyButton_ = CommandButton(QStringLiteral("Kopiuj"), "copyButton", this, [this] { copyStatistics(); });
    copyButton_->setToolTip(QStringLiteral("Kopiuje współczynniki i statystyki do schowka jako wiersze arkusza "
                                           "kalkulacyjnego (kolumny rozdzielone tabulatorem)"));
    auto* degreeChoiceButton = CommandButton(QStringLiteral("%1…").arg(QString::fromUtf8(kDegreeChoiceTitle)),
                                             "degreeChoiceButton", this, [this] { emit degreeChoiceRequested(); });
    degreeChoiceButton->setShortcut(QKeySequence(QString::fromUtf8(kDegreeChoiceShortcut)));
    covarianceButton_ =
        CommandButton(QStringLiteral("Kopiuj kowariancję"), "covarianceButton", this, [this] { copyCovariance(); });
    covarianceButton_->setToolTip(QStringLiteral("Kopiuje macierz kowariancji współczynników do schowka "
                                                 "(kolumny rozdzielone tabulatorem)"));
    // This button is not a CommandButton because a click opens its menu rather than running a
    // handler.
    formulaButton_ = new QPushButton(QStringLiteral("Kopiuj jako formułę"), this);
    formulaButton_->setObjectName(QStringLiteral("formulaButton"));
    formulaButton_->setAutoDefault(false);
    // The menu is parented to the button, so it and its actions are destroyed with it.
    auto* formulaMenu = new QMenu(formulaButton_);
    formulaMenu->setObjectName(QStringLiteral("formulaMenu"));
    // Adds the three actions and records them in formulaActions_, which is where Clear and
    // ShowFigures enable and disable them.
    AddFormulaActions(formulaMenu);
    formulaButton_->setMenu(formulaMenu);
    // Room for the menu's arrow and the last letter beside the style's margins.
    for (QPushButton* button : {formulaButton_, covarianceButton_})
        button->setMinimumWidth(button->sizeHint().width() + fontMetrics().averageCharWidth() * 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(degreeChoiceButton);
    buttons->addStretch();
    buttons->addWidget(formulaButton_);
    buttons->addWidget(covarianceButton_);
    buttons->addWidget(copyButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel_);
    layout->addWidget(pointsLabel_);
    layout->addWidget(warningLabel_);
    layout->addLayout(levelRow);
    // Only the table has a stretch factor, so it takes all the extra height when the window grows.
    layout->addWidget(coefficientTable_, 1);
    layout->addWidget(noteLabel_);
    layout->addWidget(intervalNoteLabel_);
    layout->addLayout(figures);
    layout->addLayout(calculator);
    layout->addLayout(atX);
    layout->addLayout(inverse);
    layout->addLayout(buttons);

    resize(900, 660);
    ShowNoFit();
}

void StatisticsDialog::Clear(const QString& status) {
    // hasFit_ goes false first: every calculator and copy handler checks it, so after Clear none
    // of them uses the old fit_.
    hasFit_ = false;
    formulaAvailable_ = false;
    fit_ = fit::AccurateFit();
    statusLabel_->setText(status);
    pointsLabel_->clear();
    pointsLabel_->hide();
    // With pointsText_ empty, MarkPointsChanged does nothing until a fit with points is shown
    // again.
    pointsText_.clear();
    warningLabel_->hide();
    noteLabel_->hide();
    intervalNoteLabel_->hide();
    coefficientTable_->setRowCount(0);
    for (QLabel* label : {rSquaredLabel_, adjustedRSquaredLabel_, fLabel_, sLabel_, degreesOfFreedomLabel_, sseLabel_,
                          aicLabel_, bicLabel_, conditionLabel_, valueLabel_, confidenceLabel_, predictionLabel_,
                          inverseLabel_})
        label->clear();
    xEdit_->setEnabled(false);
    yEdit_->setEnabled(false);
    copyButton_->setEnabled(false);
    covarianceButton_->setEnabled(false);
    formulaButton_->setEnabled(false);
    // The QPointer skips an action whose menu in another window has already been destroyed.
    for (const QPointer<QAction>& action : formulaActions_)
        if (action) action->setEnabled(false);
}

void StatisticsDialog::ShowNoFit() { Clear(QStringLiteral("Brak dopasowania – naciśnij „Oblicz”.")); }

void StatisticsDialog::ShowPending(int degree) {
    // The old figures are cleared while the computation runs, so none of them can be read as
    // belonging to the new degree.
    Clear(QStringLiteral("Obliczanie dokładnego dopasowania stopnia %1…").arg(degree));
}

void StatisticsDialog::ShowFit(const fit::AccurateFit& accurate, bool reportUnreliable) {
    // ShowFigures runs Clear, which hides the points line, so the line has to be set after it for
    // it to survive.
    ShowFigures(accurate, reportUnreliable);
    // The points the figures belong to: their count and x range (the
    // accurate fit's, which every fit of these points holds).
    if (accurate.pointCount > 0) {
        const char separator = SystemDecimalSeparator();
        // Example: 12 points spanning x from 0 to 5 give "Obliczono z 12 punktów o x od 0 do 5.";
        // exactly 1 point takes the singular "punktu".
        pointsText_ = QStringLiteral("Obliczono z %1 %2 o x od %3 do %4.")
                          .arg(accurate.pointCount)
                          .arg(accurate.pointCount == 1 ? QStringLiteral("punktu") : QStringLiteral("punktów"))
                          .arg(Number(accurate.xLowest, separator), Number(accurate.xHighest, separator));
        pointsLabel_->setText(pointsText_);
        pointsLabel_->show();
    }
}

void StatisticsDialog::MarkPointsChanged() {
    // The notice is always built from the stored pointsText_, so repeated calls do not add the
    // sentence twice.
    if (pointsText_.isEmpty()) return;
    pointsLabel_->setText(pointsText_ + QStringLiteral(" Punkty w tabeli zmieniły się od tego obliczenia: "
                                                       "te liczby dotyczą poprzednich punktów, a nowe "
                                                       "dopasowanie da „Oblicz”."));
}

void StatisticsDialog::ShowFigures(const fit::AccurateFit& accurate, bool reportUnreliable) {
    const char separator = SystemDecimalSeparator();
    const int m = accurate.degree;
    const long long n = accurate.pointCount;
    const long long degreesOfFreedom = accurate.degreesOfFreedom;

    // Too few distinct x is one cause of a rank-deficient fit: no
    // arithmetic helps there, the points cannot fix the polynomial.
    if (accurate.status == fit::AccurateFitStatus::RankDeficient) {
        // Going only through Clear leaves hasFit_ false, so the calculator, copies and formula
        // stay disabled and only the cause is shown.
        Clear(accurate.TooFewDistinctX()
                  ? QStringLiteral("Brak jednoznacznego dopasowania stopnia %1: liczba różnych wartości x (%2) jest "
                                   "mniejsza od liczby współczynników (%3), więc wielomian nie jest jednoznaczny. "
                                   "Proszę zmniejszyć stopień lub dodać punkty o innych x.")
                        .arg(m)
                        .arg(accurate.distinctX)
                        .arg(accurate.parameters)
                  : QStringLiteral("Brak jednoznacznego dopasowania stopnia %1: punkty nie wyznaczają jednego "
                                   "wielomianu (za mało różnych wartości x albo leżą one zbyt blisko siebie). Proszę "
                                   "podać inne punkty lub zmniejszyć stopień.")
                        .arg(m));
        conditionLabel_->setText(QStringLiteral("nieskończone"));
        warningLabel_->setVisible(reportUnreliable);
        return;
    }

    // Clear zeroes hasFit_, so it must run before hasFit_ and fit_ are set below.
    Clear(QStringLiteral("Wielomian stopnia %1 dopasowany do %2 punktów, współczynniki od najwyższej potęgi:")
              .arg(m)
              .arg(n));
    hasFit_ = true;
    fit_ = accurate;
    warningLabel_->setVisible(reportUnreliable);
    noteLabel_->setVisible(accurate.status == fit::AccurateFitStatus::OutOfRange);

    const std::vector<double>& c = accurate.coefficients;
    const std::vector<double>& se = accurate.standardErrors;
    // One row per coefficient, highest power first, matching how Power(m − row) names each row.
    coefficientTable_->setRowCount(static_cast<int>(c.size()));
    for (std::size_t k = 0; k < c.size(); ++k) {
        const int row = static_cast<int>(k);
        coefficientTable_->setItem(row, 0, ReadOnlyCell(Power(m - row), Qt::AlignLeft));
        coefficientTable_->setItem(row, 1, ReadOnlyCell(Number(c[k], separator), Qt::AlignRight));
        // A coefficient with no standard error at its index gets an empty cell rather than a
        // number.
        coefficientTable_->setItem(row, 2, ReadOnlyCell(k < se.size() ? Number(se[k], separator) : QString(), Qt::AlignRight));
        // Columns 3 to 6 get empty items here because ShowInference only sets the text of existing
        // items; without them item() would return no cell to write into.
        for (int column = 3; column < 7; ++column) coefficientTable_->setItem(row, column, ReadOnlyCell({}, Qt::AlignRight));
    }

    rSquaredLabel_->setText(accurate.rSquared ? Number(*accurate.rSquared, separator)
                                              : QStringLiteral("brak (wszystkie y są równe)"));
    // With no s the degrees of freedom are shown instead: 3 points at degree 2 give "brak (N − m −
    // 1 = 0)".
    sLabel_->setText(accurate.residualSd ? Number(*accurate.residualSd, separator)
                                         : QStringLiteral("brak (N − m − 1 = %1)").arg(degreesOfFreedom));
    degreesOfFreedomLabel_->setText(QString::number(degreesOfFreedom));
    sseLabel_->setText(Number(accurate.sse, separator));
    conditionLabel_->setText(ConditionText(accurate.condition, separator));

    // P(x) and its inverse need coefficients; the covariance also needs s, since without s it has
    // no scale.
    xEdit_->setEnabled(!c.empty());
    yEdit_->setEnabled(!c.empty());
    copyButton_->setEnabled(true);
    covarianceButton_->setEnabled(!c.empty() && accurate.residualSd.has_value());
    // Every form of the formula exists when one does.
    formulaAvailable_ = fit::FormulaText(accurate, fit::FormulaKind::C, separator).has_value();
    formulaButton_->setEnabled(formulaAvailable_);
    for (const QPointer<QAction>& action : formulaActions_)
        if (action) action->setEnabled(formulaAvailable_);
    // Fills the level-dependent cells and labels, then evaluates the typed x and y for the new
    // fit.
    ShowInference();
}

// The level is the item data stored in the constructor, such as 0.95, not its caption.
double StatisticsDialog::Level() const { return levelBox_->currentData().toDouble(); }

void StatisticsDialog::ShowInference() {
    // Without a fit the table has no rows to write into, so a level change before any fit does
    // nothing.
    if (!hasFit_) return;
    const char separator = SystemDecimalSeparator();
    const fit::FitInference inference = fit::Infer(fit_, Level());
    // Writes the intervals, t and p into the items ShowFigures created, one inference per table
    // row.
    for (std::size_t k = 0; k < inference.coefficients.size(); ++k) {
        const fit::CoefficientInference& c = inference.coefficients[k];
        const int row = static_cast<int>(k);
        coefficientTable_->item(row, 3)->setText(c.interval ? Number(c.interval->lower, separator) : QStringLiteral("–"));
        coefficientTable_->item(row, 4)->setText(c.interval ? Number(c.interval->upper, separator) : QStringLiteral("–"));
        coefficientTable_->item(row, 5)->setText(Optional(c.t, separator));
        coefficientTable_->item(row, 6)->setText(Optional(c.p, separator));
    }
    intervalNoteLabel_->setText(
        inference.noIntervals ? QStringLiteral("Brak przedziałów i testów: %1.")
                                    .arg(QString::fromStdString(texts::NoIntervalsText(*inference.noIntervals)))
                              : QString());
    // The note appears only when Infer gives a reason why there are no intervals; otherwise it is
    // emptied and hidden.
    intervalNoteLabel_->setVisible(inference.noIntervals.has_value());
    // When there is no R² (all y equal), the adjusted R² and F say so too, instead of showing a
    // bare dash.
    adjustedRSquaredLabel_->setText(fit_.rSquared ? Optional(inference.adjustedRSquared, separator)
                                                  : QStringLiteral("brak (wszystkie y są równe)"));
    if (inference.f)
        fLabel_->setText(QStringLiteral("%1 (p = %2)").arg(Number(*inference.f, separator), Optional(inference.pF, separator)));
    else
        fLabel_->setText(fit_.rSquared ? QStringLiteral("–") : QStringLiteral("brak (wszystkie y są równe)"));
    aicLabel_->setText(Optional(inference.aic, separator));
    bicLabel_->setText(Optional(inference.bic, separator));
    // Run last, so the intervals at x and the inverse use the level just chosen.
    evaluate();
    invert();
}

std::optional<double> StatisticsDialog::TypedNumber(QLineEdit* edit, QString& problem) const {
    const std::string text = edit->text().toStdString();
    // The red is cleared first, so a field corrected back to a number, or emptied, loses its
    // colour.
    MarkInvalid(edit, false);
    // An empty or blank field yields nothing and leaves `problem` empty; callers tell "nothing
    // typed" from "not a number" by that.
    if (Trim(text).empty()) return std::nullopt;
    const char separator = SystemDecimalSeparator();
    if (const auto number = TextToNumber(text, separator)) return number;
    MarkInvalid(edit, true);
    // A number beyond the double range has the form of one.
    problem = IsValidNumber(text, separator) ? QStringLiteral("Liczba poza zakresem")
                                             : QStringLiteral("Nieprawidłowa liczba");
    return std::nullopt;
}

void StatisticsDialog::evaluate() {
    // The intervals are cleared up front, so no early return below can leave intervals from an
    // earlier x on screen.
    confidenceLabel_->clear();
    predictionLabel_->clear();
    if (!hasFit_ || fit_.coefficients.empty()) {
        valueLabel_->clear();
        return;
    }
    QString problem;
    const std::optional<double> x = TypedNumber(xEdit_, problem);
    if (!x) {
        // For an empty field `problem` is empty, so this clears the value; for a bad entry it
        // shows the reason.
        valueLabel_->setText(problem);
        return;
    }
    const char separator = SystemDecimalSeparator();
    const fit::Prediction prediction = fit::Predict(fit_, Level(), *x);
    // Once the value itself overflows, no intervals are shown, only the message.
    if (!std::isfinite(prediction.value)) {
        valueLabel_->setText(QStringLiteral("Wynik poza zakresem liczb double"));
        return;
    }
    valueLabel_->setText(Number(prediction.value, separator));
    // Either interval may be missing when there are no degrees of freedom; each then shows this
    // dash text.
    const QString none = QStringLiteral("– (brak stopni swobody)");
    confidenceLabel_->setText(prediction.confidence
                                  ? IntervalText(prediction.confidence->lower, prediction.confidence->upper, separator)
                                  : none);
    predictionLabel_->setText(prediction.prediction
                                  ? IntervalText(prediction.prediction->lower, prediction.prediction->upper, separator)
                                  : none);
}

void StatisticsDialog::invert() {
    if (!hasFit_ || fit_.coefficients.empty()) {
        inverseLabel_->clear();
        return;
    }
    QString problem;
    const std::optional<double> y = TypedNumber(yEdit_, problem);
    if (!y) {
        // Not a number: the field is red and the last answer stays.
        if (problem.isEmpty()) inverseLabel_->clear();
        return;
    }
    const char separator = SystemDecimalSeparator();
    // Inverse can give several x for one y, each with its own bounds; an empty result is told in
    // words rather than shown as a blank.
    const std::vector<fit::InverseSolution> solutions = fit::Inverse(fit_, Level(), *y);
    if (solutions.empty()) {
        inverseLabel_->setText(QStringLiteral("brak rozwiązania w zakresie danych"));
        return;
    }
    QStringList lines;
    for (const fit::InverseSolution& solution : solutions) {
        const QString lower = solution.lower ? Number(*solution.lower, separator) : QStringLiteral("–");
        const QString upper = solution.upper ? Number(*solution.upper, separator) : QStringLiteral("–");
        // One line per solution; a missing bound shows as a dash, as in "[–; 2.5]".
        lines << QStringLiteral("x = %1, przedział predykcji x: [%2; %3]")
                     .arg(Number(solution.x, separator), lower, upper);
    }
    // The label wraps text, and the lines are joined by '\n', so each solution appears on its own
    // line.
    inverseLabel_->setText(lines.join('\n'));
}

QString StatisticsDialog::StatisticsText() const {
    const char separator = SystemDecimalSeparator();
    // A missing figure becomes an empty cell, where the window shows a dash or words.
    const auto optional = [separator](const std::optional<double>& value) {
        return value ? Number(*value, separator) : QString();
    };
    const int m = fit_.degree;
    QString text = QStringLiteral("Potęga x\tWspółczynnik\tBłąd standardowy\n");
    for (std::size_t k = 0; k < fit_.coefficients.size(); ++k) {
        // Example row for the x^1 coefficient: "1\t2.5\t0.03\n"; the power is written as a bare
        // number, not as "x^1".
        text += QString::number(m - static_cast<int>(k)) + '\t' + Number(fit_.coefficients[k], separator) + '\t' +
                (k < fit_.standardErrors.size() ? Number(fit_.standardErrors[k], separator) : QString()) + '\n';
    }
    text += QStringLiteral("R²\t") + optional(fit_.rSquared) + '\n';
    text += QStringLiteral("s\t") + optional(fit_.residualSd) + '\n';
    text += QStringLiteral("SSE\t") + Number(fit_.sse, separator) + '\n';
    text += QStringLiteral("Stopnie swobody (N - m - 1)\t") + QString::number(fit_.degreesOfFreedom) + '\n';
    text += QStringLiteral("Uwarunkowanie\t") +
            (std::isfinite(fit_.condition) ? Number(RoundToSignificant(fit_.condition, 3), separator) : QString()) + '\n';
    // What the window shows beside the figures: the typed x with its P(x),
    // and the warning as the last line.
    const QString x = xEdit_->text().trimmed();
    // The row is added only when both the field and the result label have text, and the third cell
    // is whatever that label shows.
    if (!x.isEmpty() && !valueLabel_->text().isEmpty())
        text += QStringLiteral("P(x)\t") + x + '\t' + valueLabel_->text() + '\n';
    // The warning goes last, and only when the window is showing it.
    if (!warningLabel_->isHidden()) text += warningLabel_->text() + '\n';
    return text;
}

void StatisticsDialog::copyStatistics() {
    if (!hasFit_) return;
    QGuiApplication::clipboard()->setText(StatisticsText());
}

QString StatisticsDialog::CovarianceText() const {
    // The covariance is read row-major with p rows and p columns: entry (i, j) sits at i·p + j.
    const std::vector<double> covariance = fit_.Covariance();
    const int p = fit_.degree + 1;  // the coefficients, highest power first
    // Any other size gives an empty text, which copyCovariance then leaves off the clipboard.
    if (covariance.size() != static_cast<std::size_t>(p) * p) return {};
    const char separator = SystemDecimalSeparator();
    QString text;
    // Example for degree 1: the heading is "\tx^1\tx^0\n", followed by rows such as
    // "x^1\t<var>\t<cov>\n".
    for (int j = 0; j < p; ++j) text += '\t' + Power(fit_.degree - j);
    text += '\n';
    for (int i = 0; i < p; ++i) {
        text += Power(fit_.degree - i);
        for (int j = 0; j < p; ++j) text += '\t' + Number(covariance[static_cast<std::size_t>(i) * p + j], separator);
        text += '\n';
    }
    return text;
}

void StatisticsDialog::copyCovariance() {
    if (!hasFit_) return;
    const QString text = CovarianceText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void StatisticsDialog::AddFormulaActions(QMenu* menu) {
    // forms and names are parallel: the k-th form takes the k-th object name.
    const std::pair<fit::FormulaKind, QString> forms[] = {
        {fit::FormulaKind::Sheet, QStringLiteral("Arkusz kalkulacyjny (A1)")},
        {fit::FormulaKind::C, QStringLiteral("C")},
        {fit::FormulaKind::Python, QStringLiteral("Python")},
    };
    const char* names[] = {"formulaSheetAction", "formulaCAction", "formulaPythonAction"};
    int index = 0;
    for (const auto& [kind, caption] : forms) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(names[index++]));
        // A menu added after a fit starts in the right state, since its actions take the current
        // formulaAvailable_.
        action->setEnabled(formulaAvailable_);
        // The kind is captured by value, so each action copies its own form of the formula for
        // whatever fit is shown when it is triggered.
        Connect(action, &QAction::triggered, this, [this, kind] { copyFormula(kind); });
        formulaActions_.append(action);
    }
}

void StatisticsDialog::copyFormula(fit::FormulaKind kind) {
    if (!hasFit_) return;
    // When FormulaText gives nothing, the clipboard is left as it was.
    if (const auto text = fit::FormulaText(fit_, kind, SystemDecimalSeparator()))
        QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
}

}  // namespace dopas
