#pragma once
// The statistics window "Statystyka dopasowania": for the last computation,
// the coefficients of the accurate least-squares fit (AccurateFit.h) with
// their standard errors and, at the chosen confidence level (90, 95 or
// 99 %), their intervals, t and p values; R², adjusted R², F with its p
// value, the residual standard deviation s with its degrees of freedom,
// SSE, AIC, BIC and the condition of the problem (fit/Intervals.h); the
// warning when the program's own report is unreliable; a calculator of P(x)
// with the confidence interval of the mean and the prediction interval of
// one new measurement; the inverse (calibration): the x in the data's range
// where P(x) equals a typed y, each with the x whose prediction interval
// holds y; "Kopiuj", which puts the figures on the clipboard as
// tab-separated rows for a spreadsheet; "Kopiuj kowariancję", the
// covariance matrix of the coefficients as tab-separated rows; and
// "Kopiuj jako formułę" (fit/Formula.h). Numbers are written and read with
// the user's decimal separator; a typed x or y that is not a number turns
// its field red.
//
// Modeless and reused: closing only hides it, and each Show* call replaces
// what it shows.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "fit/AccurateFit.h"
#include "fit/Formula.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace dopas {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(QWidget* parent = nullptr);

    // The accurate fit of the computation's points and degree (its point
    // count, parameters and degrees of freedom with it).
    // `reportUnreliable` shows the warning that the program's report (the
    // result box) is not to be trusted.
    void ShowFit(const fit::AccurateFit& accurate, bool reportUnreliable);
    // The accurate fit of this degree is being computed.
    void ShowPending(int degree);
    // Nothing computed yet.
    void ShowNoFit();
    // The points in the main window's table have changed since the fit
    // shown was computed: the window says its figures belong to the earlier
    // points (until the next fit or ShowNoFit).
    void MarkPointsChanged();

    // Adds "Arkusz kalkulacyjny (A1)", "C" and "Python" to `menu`: each
    // puts the formula of the fit shown on the clipboard, and is enabled
    // only while there is one. The window's own "Kopiuj jako formułę"
    // button and the result box's menu use it.
    void AddFormulaActions(QMenu* menu);

signals:
    // "Wybór stopnia…": open the window of the choice of degree.
    void degreeChoiceRequested();

private:
    // The statistics of the fit shown, as "Kopiuj" puts them on the
    // clipboard: tab-separated rows ending in '\n' (a heading row, one row
    // per coefficient, then R², s, SSE, the degrees of freedom and the
    // condition), numbers with the user's decimal separator and an empty
    // cell for a figure that does not exist.
    QString StatisticsText() const;
    // Empties every figure, hides the warning and the note, and disables
    // the calculator and "Kopiuj"; the status line says `status`.
    void Clear(const QString& status);
    // The covariance matrix as "Kopiuj kowariancję" puts it on the
    // clipboard: a heading row and one row per coefficient, highest power
    // first, tab-separated, each row ending in '\n'.
    QString CovarianceText() const;
    // The figures that depend on the level: the table's intervals, t and p,
    // adjusted R², F, AIC, BIC, then P(x) and the inverse again.
    void ShowInference();
    // The confidence level chosen.
    double Level() const;
    // The number typed in `edit` (red when it is not one), or nothing.
    std::optional<double> TypedNumber(QLineEdit* edit, QString& problem) const;
    // Recomputes P(x) with its intervals for the text of the x field.
    void evaluate();
    // Recomputes the inverse for the text of the y field.
    void invert();
    void copyStatistics();
    void copyCovariance();
    void copyFormula(fit::FormulaKind kind);

    // What the window shows, kept for the calculator and "Kopiuj".
    bool hasFit_ = false;
    bool formulaAvailable_ = false;  // the fit shown has a formula
    fit::AccurateFit fit_;

    // ShowFit's figures, without the line that names their points.
    void ShowFigures(const fit::AccurateFit& accurate, bool reportUnreliable);

    QLabel* statusLabel_ = nullptr;        // what is shown, or why nothing is
    QLabel* pointsLabel_ = nullptr;        // the points the figures belong to
    QString pointsText_;
    QLabel* warningLabel_ = nullptr;       // the report is unreliable
    QLabel* noteLabel_ = nullptr;          // coefficients beyond the double range
    QTableWidget* coefficientTable_ = nullptr;  // x^k, coefficient, standard error
    QLabel* intervalNoteLabel_ = nullptr;  // why there are no intervals
    QComboBox* levelBox_ = nullptr;        // 90, 95 or 99 %
    QLabel* rSquaredLabel_ = nullptr;
    QLabel* adjustedRSquaredLabel_ = nullptr;
    QLabel* fLabel_ = nullptr;             // F and its p value
    QLabel* sLabel_ = nullptr;
    QLabel* degreesOfFreedomLabel_ = nullptr;
    QLabel* sseLabel_ = nullptr;
    QLabel* aicLabel_ = nullptr;
    QLabel* bicLabel_ = nullptr;
    QLabel* conditionLabel_ = nullptr;
    QLineEdit* xEdit_ = nullptr;
    QLabel* valueLabel_ = nullptr;         // P(x)
    QLabel* confidenceLabel_ = nullptr;    // CI of the mean at x
    QLabel* predictionLabel_ = nullptr;    // PI of one new measurement at x
    QLineEdit* yEdit_ = nullptr;
    QLabel* inverseLabel_ = nullptr;       // the x where P(x) = y
    QPushButton* copyButton_ = nullptr;
    QPushButton* covarianceButton_ = nullptr;
    QPushButton* formulaButton_ = nullptr;
    // In every menu that has them; another window's menu may go first.
    QList<QPointer<QAction>> formulaActions_;
};

}  // namespace dopas
