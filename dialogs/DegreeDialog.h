#pragma once
// The window "Wybór stopnia": for the points of the last computation, the
// table of candidate degrees (fit/DegreeTable.h) from 1 to a bound the user
// may raise up to N - 1, one row per degree with SSE, s, R², adjusted R²,
// AICc, BIC, the leave-one-out RMSE and the p value of the partial F test
// of the top term; the suggested degree's row highlighted, with one
// sentence saying why. "Ustaw stopień" (or a double click on a row) asks for
// the degree of the chosen row through degreeChosen; the main window sets
// it and computes. Numbers are written with the user's decimal separator.
//
// Modeless and reused: closing only hides it, and each Show* call replaces
// what it shows.

#include <QDialog>

class QShowEvent;
#include <optional>

#include "fit/DegreeTable.h"
#include "fit/FitRequest.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace dopas {

// The window's title and the shortcut that opens it, from the main window
// and from the statistics window.
inline constexpr const char* kDegreeChoiceTitle = "Wybór stopnia";
inline constexpr const char* kDegreeChoiceShortcut = "Ctrl+D";

class DegreeDialog : public QDialog {
    Q_OBJECT
public:
    explicit DegreeDialog(QWidget* parent = nullptr);

    // The request of the last computation (its points, and how they count;
    // its degree aside): the table for it, up to the bound the user set last
    // (held within 1 .. N - 1) or else the default one; made at once when
    // the window is shown, else when it next opens.
    void ShowRequest(const fit::FitRequest& request);

    // Nothing computed yet.
    void ShowNoPoints();

signals:
    // "Ustaw stopień" or a double click on the row of this degree.
    void degreeChosen(int degree);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();
    void maxDegreeChanged();
    void chooseSelected();
    void selectionChanged();
    // The degree of the table's current row when the points fix it.
    std::optional<int> SelectedDegree() const;

    fit::FitRequest request_;
    bool hasPoints_ = false;
    std::optional<int> userBound_;  // the bound the user set last
    bool stale_ = false;      // the table is not yet made for the points
    fit::DegreeTable table_;
    // The table made last, with its request (the bound as its degree):
    // choosing a degree computes the same points again, and their table is
    // not made twice.
    struct BuiltTable {
        fit::FitRequest request;
        fit::DegreeTable table;
    };
    std::optional<BuiltTable> built_;

    QLabel* statusLabel_ = nullptr;
    QSpinBox* maxDegreeSpin_ = nullptr;
    QTableWidget* degreeTable_ = nullptr;
    QLabel* suggestionLabel_ = nullptr;
    QPushButton* setDegreeButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace dopas
