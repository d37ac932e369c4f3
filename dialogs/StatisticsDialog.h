#pragma once
// The statistics window "Statystyka dopasowania": for the last computation,
// the coefficients of the accurate least-squares fit (AccurateFit.h) with
// their standard errors, R², the residual standard deviation s with its
// degrees of freedom, SSE and the condition of the problem; the warning
// when the program's own report is unreliable; a calculator of P(x); and
// "Kopiuj", which puts the figures on the clipboard as tab-separated rows
// for a spreadsheet. Numbers are written and read with the user's decimal
// separator.
//
// Modeless and reused: closing only hides it, and each Show* call replaces
// what it shows.

#include <QDialog>
#include <QString>
#include <vector>

#include "fit/AccurateFit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dopas {

class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(QWidget* parent = nullptr);

    // The fit of the points; `accurate` is FitAccurately of them at the
    // computation's degree. `reportUnreliable` shows the warning that the
    // program's report (the result box) is not to be trusted.
    void ShowFit(const fit::Points& points, const fit::AccurateFit& accurate, bool reportUnreliable);
    // The accurate fit of this degree is being computed.
    void ShowPending(int degree);
    // Nothing computed yet.
    void ShowNoFit();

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
    // Recomputes P(x) for the text of the x field.
    void evaluate();
    void copyStatistics();

    // What the window shows, kept for the calculator and "Kopiuj".
    bool hasFit_ = false;
    fit::AccurateFit fit_;
    int pointCount_ = 0;

    QLabel* statusLabel_ = nullptr;        // what is shown, or why nothing is
    QLabel* warningLabel_ = nullptr;       // the report is unreliable
    QLabel* noteLabel_ = nullptr;          // coefficients beyond the double range
    QTableWidget* coefficientTable_ = nullptr;  // x^k, coefficient, standard error
    QLabel* rSquaredLabel_ = nullptr;
    QLabel* sLabel_ = nullptr;
    QLabel* degreesOfFreedomLabel_ = nullptr;
    QLabel* sseLabel_ = nullptr;
    QLabel* conditionLabel_ = nullptr;
    QLineEdit* xEdit_ = nullptr;
    QLabel* valueLabel_ = nullptr;         // P(x)
    QPushButton* copyButton_ = nullptr;
};

}  // namespace dopas
