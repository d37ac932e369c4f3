#include "dialogs/StatisticsDialog.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "dialogs/DegreeDialog.h"
#include "fit/TrustText.h"
#include "platform/DecimalSeparator.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "widgets/Application.h"
#include "widgets/Fonts.h"

namespace dopas {

namespace {

QString Number(double value, char separator) { return QString::fromStdString(FloatToStr(value, separator)); }

QString Power(int k) { return QStringLiteral("x^%1").arg(k); }

// The condition estimate is good to a few digits only: rounded to three
// significant ones.
double ThreeDigits(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 2);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// The condition as the window shows it: "12.3", "4560", "1.23E15".
QString ConditionText(double condition, char separator) {
    if (!std::isfinite(condition)) return QStringLiteral("przekracza zakres liczb double");
    const double rounded = ThreeDigits(condition);
    if (rounded < 1e6) return Number(rounded, separator);
    const int exponent = static_cast<int>(std::floor(std::log10(rounded)));
    double mantissa = ThreeDigits(rounded / std::pow(10.0, exponent));
    return Number(mantissa, separator) + QStringLiteral("E%1").arg(exponent);
}

QLabel* ValueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

}  // namespace

StatisticsDialog::StatisticsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("statisticsDialog"));
    setWindowTitle(QString::fromUtf8(fit::kStatisticsWindowTitle));
    setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11));
    setSizeGripEnabled(true);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setWordWrap(true);

    warningLabel_ = new QLabel(QString::fromUtf8(fit::kUnreliableWarning), this);
    warningLabel_->setObjectName(QStringLiteral("warningLabel"));
    warningLabel_->setWordWrap(true);
    warningLabel_->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 11, true));
    QPalette red = warningLabel_->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    warningLabel_->setPalette(red);

    coefficientTable_ = new QTableWidget(0, 3, this);
    coefficientTable_->setObjectName(QStringLiteral("coefficientTable"));
    coefficientTable_->setHorizontalHeaderLabels(
        {QStringLiteral("Potęga"), QStringLiteral("Współczynnik"), QStringLiteral("Błąd standardowy")});
    coefficientTable_->verticalHeader()->hide();
    coefficientTable_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    coefficientTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    coefficientTable_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    coefficientTable_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    coefficientTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coefficientTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    noteLabel_ = new QLabel(QStringLiteral("Współczynniki lub ich błędy standardowe przekraczają zakres liczb "
                                           "double – podano tylko statystyki dopasowania."),
                            this);
    noteLabel_->setObjectName(QStringLiteral("noteLabel"));
    noteLabel_->setWordWrap(true);

    rSquaredLabel_ = ValueLabel("rSquaredLabel", this);
    sLabel_ = ValueLabel("sLabel", this);
    degreesOfFreedomLabel_ = ValueLabel("degreesOfFreedomLabel", this);
    sseLabel_ = ValueLabel("sseLabel", this);
    conditionLabel_ = ValueLabel("conditionLabel", this);
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("R² (współczynnik determinacji):"), rSquaredLabel_);
    figures->addRow(QStringLiteral("s (odchylenie standardowe reszt):"), sLabel_);
    figures->addRow(QStringLiteral("Stopnie swobody N − m − 1:"), degreesOfFreedomLabel_);
    figures->addRow(QStringLiteral("SSE (suma kwadratów reszt):"), sseLabel_);
    figures->addRow(QStringLiteral("Uwarunkowanie (cond₂ macierzy Vandermonde'a):"), conditionLabel_);

    xEdit_ = new QLineEdit(this);
    xEdit_->setObjectName(QStringLiteral("xEdit"));
    valueLabel_ = ValueLabel("valueLabel", this);
    valueLabel_->setWordWrap(false);
    Connect(xEdit_, &QLineEdit::textChanged, this, [this] { evaluate(); });
    auto* calculator = new QHBoxLayout;
    auto* xCaption = new QLabel(QStringLiteral("x ="), this);
    xCaption->setBuddy(xEdit_);
    calculator->addWidget(xCaption);
    calculator->addWidget(xEdit_, 2);
    calculator->addSpacing(8);
    calculator->addWidget(new QLabel(QStringLiteral("P(x) ="), this));
    calculator->addWidget(valueLabel_, 3);

    copyButton_ = new QPushButton(QStringLiteral("Kopiuj"), this);
    copyButton_->setObjectName(QStringLiteral("copyButton"));
    copyButton_->setToolTip(QStringLiteral("Kopiuje współczynniki i statystyki do schowka jako wiersze arkusza "
                                           "kalkulacyjnego (kolumny rozdzielone tabulatorem)"));
    // Enter in the x field must not press the button.
    copyButton_->setAutoDefault(false);
    PressOnEnter(copyButton_);
    Connect(copyButton_, &QPushButton::clicked, this, [this] { copyStatistics(); });
    auto* degreeChoiceButton = new QPushButton(QStringLiteral("%1…").arg(QString::fromUtf8(kDegreeChoiceTitle)), this);
    degreeChoiceButton->setObjectName(QStringLiteral("degreeChoiceButton"));
    degreeChoiceButton->setShortcut(QKeySequence(QString::fromUtf8(kDegreeChoiceShortcut)));
    degreeChoiceButton->setAutoDefault(false);
    PressOnEnter(degreeChoiceButton);
    Connect(degreeChoiceButton, &QPushButton::clicked, this, [this] { emit degreeChoiceRequested(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(degreeChoiceButton);
    buttons->addStretch();
    buttons->addWidget(copyButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusLabel_);
    layout->addWidget(warningLabel_);
    layout->addWidget(coefficientTable_, 1);
    layout->addWidget(noteLabel_);
    layout->addLayout(figures);
    layout->addLayout(calculator);
    layout->addLayout(buttons);

    resize(460, 420);
    ShowNoFit();
}

void StatisticsDialog::Clear(const QString& status) {
    hasFit_ = false;
    fit_ = fit::AccurateFit();
    pointCount_ = 0;
    statusLabel_->setText(status);
    warningLabel_->hide();
    noteLabel_->hide();
    coefficientTable_->setRowCount(0);
    for (QLabel* label : {rSquaredLabel_, sLabel_, degreesOfFreedomLabel_, sseLabel_, conditionLabel_})
        label->clear();
    xEdit_->setEnabled(false);
    valueLabel_->clear();
    copyButton_->setEnabled(false);
}

void StatisticsDialog::ShowNoFit() { Clear(QStringLiteral("Brak dopasowania – naciśnij „Oblicz”.")); }

void StatisticsDialog::ShowPending(int degree) {
    Clear(QStringLiteral("Obliczanie dokładnego dopasowania stopnia %1…").arg(degree));
}

void StatisticsDialog::ShowFit(const fit::Points& points, const fit::AccurateFit& accurate, bool reportUnreliable) {
    if (points.x.size() != points.y.size()) throw std::invalid_argument("x and y differ in size");
    const char separator = SystemDecimalSeparator();
    const int m = accurate.degree;
    const long long n = static_cast<long long>(points.Size());
    const long long degreesOfFreedom = n - m - 1;

    if (accurate.TooFewDistinctX()) {
        // No arithmetic helps here: the points cannot fix the polynomial.
        Clear(QStringLiteral("Brak jednoznacznego dopasowania stopnia %1: liczba różnych wartości x (%2) jest "
                             "mniejsza od liczby współczynników (%3), więc wielomian nie jest jednoznaczny. Proszę "
                             "zmniejszyć stopień lub dodać punkty o innych x.")
                  .arg(m)
                  .arg(accurate.distinctX)
                  .arg(m + 1));
        conditionLabel_->setText(QStringLiteral("nieskończone"));
        warningLabel_->setVisible(reportUnreliable);
        return;
    }
    if (accurate.status == fit::AccurateFitStatus::RankDeficient) {
        Clear(QStringLiteral("Brak jednoznacznego dopasowania stopnia %1: punkty nie wyznaczają jednego wielomianu "
                             "(za mało różnych wartości x albo leżą one zbyt blisko siebie). Proszę podać inne "
                             "punkty lub zmniejszyć stopień.")
                  .arg(m));
        conditionLabel_->setText(QStringLiteral("nieskończone"));
        warningLabel_->setVisible(reportUnreliable);
        return;
    }

    Clear(QStringLiteral("Wielomian stopnia %1 dopasowany do %2 punktów, współczynniki od najwyższej potęgi:")
              .arg(m)
              .arg(n));
    hasFit_ = true;
    fit_ = accurate;
    pointCount_ = static_cast<int>(n);
    warningLabel_->setVisible(reportUnreliable);
    noteLabel_->setVisible(accurate.status == fit::AccurateFitStatus::OutOfRange);

    const std::vector<double>& c = accurate.coefficients;
    const std::vector<double>& se = accurate.standardErrors;
    coefficientTable_->setRowCount(static_cast<int>(c.size()));
    for (std::size_t k = 0; k < c.size(); ++k) {
        const int row = static_cast<int>(k);
        coefficientTable_->setItem(row, 0, Cell(Power(m - row), Qt::AlignLeft));
        coefficientTable_->setItem(row, 1, Cell(Number(c[k], separator), Qt::AlignRight));
        coefficientTable_->setItem(row, 2, Cell(k < se.size() ? Number(se[k], separator) : QString(), Qt::AlignRight));
    }

    rSquaredLabel_->setText(accurate.rSquared ? Number(*accurate.rSquared, separator)
                                              : QStringLiteral("brak (wszystkie y są równe)"));
    sLabel_->setText(accurate.residualSd ? Number(*accurate.residualSd, separator)
                                         : QStringLiteral("brak (N − m − 1 = %1)").arg(degreesOfFreedom));
    degreesOfFreedomLabel_->setText(QString::number(degreesOfFreedom));
    sseLabel_->setText(Number(accurate.sse, separator));
    conditionLabel_->setText(ConditionText(accurate.condition, separator));

    xEdit_->setEnabled(!c.empty());
    copyButton_->setEnabled(true);
    evaluate();
}

void StatisticsDialog::evaluate() {
    const std::string text = xEdit_->text().trimmed().toStdString();
    if (!hasFit_ || fit_.coefficients.empty() || text.empty()) {
        valueLabel_->clear();
        return;
    }
    const char separator = SystemDecimalSeparator();
    if (!IsValidNumber(text, separator)) {
        valueLabel_->setText(QStringLiteral("Nieprawidłowa liczba"));
        return;
    }
    double x = 0;
    try {
        x = StrToFloat(text, separator);
    } catch (const EOverflow&) {
        valueLabel_->setText(QStringLiteral("Liczba poza zakresem"));
        return;
    }
    const double value = fit_.Value(x);
    valueLabel_->setText(std::isfinite(value) ? Number(value, separator)
                                              : QStringLiteral("Wynik poza zakresem liczb double"));
}

QString StatisticsDialog::StatisticsText() const {
    const char separator = SystemDecimalSeparator();
    const auto optional = [separator](const std::optional<double>& value) {
        return value ? Number(*value, separator) : QString();
    };
    const int m = fit_.degree;
    QString text = QStringLiteral("Potęga x\tWspółczynnik\tBłąd standardowy\n");
    for (std::size_t k = 0; k < fit_.coefficients.size(); ++k) {
        text += QString::number(m - static_cast<int>(k)) + '\t' + Number(fit_.coefficients[k], separator) + '\t' +
                (k < fit_.standardErrors.size() ? Number(fit_.standardErrors[k], separator) : QString()) + '\n';
    }
    text += QStringLiteral("R²\t") + optional(fit_.rSquared) + '\n';
    text += QStringLiteral("s\t") + optional(fit_.residualSd) + '\n';
    text += QStringLiteral("SSE\t") + Number(fit_.sse, separator) + '\n';
    text += QStringLiteral("Stopnie swobody (N - m - 1)\t") + QString::number(pointCount_ - m - 1) + '\n';
    text += QStringLiteral("Uwarunkowanie\t") +
            (std::isfinite(fit_.condition) ? Number(ThreeDigits(fit_.condition), separator) : QString()) + '\n';
    return text;
}

void StatisticsDialog::copyStatistics() {
    if (!hasFit_) return;
    QGuiApplication::clipboard()->setText(StatisticsText());
}

}  // namespace dopas
