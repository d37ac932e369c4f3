// The formula to paste: each form evaluated here, in double, by a small
// reader of its own grammar (numbers, x or A1, +, -, *, brackets), must
// give P at every data point to 1e-9 of max|y|; where the x lie far from 0
// it is centred, with the centred coefficients from the basis (checked
// against exact ones and against R), every number in its shortest
// round-trip text.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "IntervalsFixture.h"
#include "fit/AccurateFit.h"
#include "fit/Formula.h"
#include "support/NistSet.h"

namespace {

using namespace dopas::fit;

// Evaluates a formula at x, in double, left to right as C, Python and a
// spreadsheet do for + - * and brackets; the sheet form starts with "=",
// names the cell A1 and writes numbers with `separator`.
class Evaluator {
public:
    Evaluator(const std::string& text, const std::string& variable, char separator)
        : text_(text), variable_(variable), separator_(separator) {}

    double At(double x) {
        x_ = x;
        at_ = 0;
        if (!text_.empty() && text_[0] == '=') ++at_;
        const double value = Sum();
        Blanks();
        if (at_ != text_.size()) throw std::runtime_error("left over: " + text_.substr(at_));
        return value;
    }

private:
    void Blanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    double Sum() {
        double value = Product();
        for (;;) {
            Blanks();
            if (at_ >= text_.size() || (text_[at_] != '+' && text_[at_] != '-')) return value;
            const char op = text_[at_++];
            const double right = Product();
            value = op == '+' ? value + right : value - right;
        }
    }
    double Product() {
        double value = Factor();
        for (;;) {
            Blanks();
            if (at_ >= text_.size() || text_[at_] != '*') return value;
            ++at_;
            value *= Factor();
        }
    }
    double Factor() {
        Blanks();
        if (text_[at_] == '-') {
            ++at_;
            return -Factor();
        }
        if (text_[at_] == '(') {
            ++at_;
            const double value = Sum();
            Blanks();
            if (text_[at_++] != ')') throw std::runtime_error("no closing bracket");
            return value;
        }
        if (text_.compare(at_, variable_.size(), variable_) == 0) {
            at_ += variable_.size();
            return x_;
        }
        std::string number;
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == separator_ ||
                                      text_[at_] == 'e' || text_[at_] == 'E' ||
                                      ((text_[at_] == '-' || text_[at_] == '+') && (number.back() == 'e' || number.back() == 'E'))))
            number += text_[at_] == separator_ ? '.' : text_[at_], ++at_;
        double value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error != std::errc() || end != number.data() + number.size() || number.empty())
            throw std::runtime_error("not a number at " + text_.substr(at_));
        return value;
    }

    std::string text_, variable_;
    char separator_;
    double x_ = 0;
    std::size_t at_ = 0;
};

struct Case {
    const char* name;
    std::vector<double> x, y;
    int degree;
    bool centred;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"bundled example", {0, 1, 2, 3}, {1, 2, 2, 4}, 1, false});
    Case years{"x = 2000..2020, degree 3", {}, {}, 3, true};
    for (int i = 0; i <= 20; ++i) {
        const double u = i - 10;
        years.x.push_back(2000 + i);
        years.y.push_back(0.002 * u * u * u - 0.1 * u * u + 3 * u + 50 + ((37 * i) % 11 - 5) / 10.0);
    }
    cases.push_back(years);
    Case million{"x about 1e6, degree 4", {}, {}, 4, true};
    for (int i = 0; i < 40; ++i) {
        million.x.push_back(1e6 + 0.25 * i);
        million.y.push_back(std::sin(0.2 * i) + 0.01 * ((7 * i) % 5));
    }
    cases.push_back(million);
    Case negative{"x about -500, degree 2", {}, {}, 2, true};
    for (int i = 0; i < 15; ++i) {
        negative.x.push_back(-510 + i * 1.5);
        negative.y.push_back(1e-3 * i * i - 4 + 0.01 * (i % 3));
    }
    cases.push_back(negative);
    Case wiggle{"x over [-1, 1], degree 8", {}, {}, 8, false};
    for (int i = 0; i < 60; ++i) {
        wiggle.x.push_back(-1 + 2.0 * i / 59);
        wiggle.y.push_back(std::cos(4 * wiggle.x.back()) + 0.001 * (i % 7));
    }
    cases.push_back(wiggle);
    const NistTexts filip = LoadNistTexts(DOPAS_NIST_DIR, "Filip");
    Case nist{"NIST Filip, degree 10", {}, {}, 10, true};
    for (const std::string& v : filip.x) nist.x.push_back(std::stod(v));
    for (const std::string& v : filip.y) nist.y.push_back(std::stod(v));
    cases.push_back(nist);
    return cases;
}

TEST(Formula, EveryFormReproducesTheFitAtEveryPoint) {
    for (const Case& c : Cases()) {
        const AccurateFit fit = FitAccurately({{c.x, c.y}, c.degree});
        ASSERT_EQ(fit.status, AccurateFitStatus::Ok) << c.name;
        double largestY = 0;
        for (double v : c.y) largestY = std::max(largestY, std::fabs(v));
        EXPECT_EQ(FormulaCentre(fit) != 0.0, c.centred) << c.name;
        const struct {
            FormulaKind kind;
            const char* variable;
            char separator;
        } forms[] = {{FormulaKind::Sheet, "A1", '.'},
                     {FormulaKind::Sheet, "A1", ','},
                     {FormulaKind::C, "x", '.'},
                     {FormulaKind::Python, "x", '.'}};
        for (const auto& form : forms) {
            const std::optional<std::string> text = FormulaText(fit, form.kind, form.separator);
            ASSERT_TRUE(text) << c.name;
            SCOPED_TRACE(std::string(c.name) + ": " + *text);
            Evaluator formula(*text, form.variable, form.separator);
            double worst = 0;
            for (double x : c.x) worst = std::max(worst, std::fabs(formula.At(x) - fit.Value(x)));
            EXPECT_LE(worst, 1e-9 * largestY);
            // The number of the other separator never appears in a sheet formula.
            if (form.kind == FormulaKind::Sheet) {
                EXPECT_EQ(text->find(form.separator == ',' ? '.' : ','), std::string::npos);
            }
            EXPECT_EQ(text->find("(x - ") != std::string::npos || text->find("(x + ") != std::string::npos ||
                          text->find("(A1-") != std::string::npos || text->find("(A1+") != std::string::npos,
                      c.centred);
        }
    }
}

// The texts themselves: Horner form, shortest round-trip numbers, the sheet
// over A1 with "=" and the user's separator, C literals always doubles.
TEST(Formula, TextsOfEachForm) {
    const AccurateFit line = FitAccurately({{{0, 1, 2, 3}, {1, 2, 2, 4}}, 1});
    EXPECT_EQ(*FormulaText(line, FormulaKind::Sheet, '.'), "=0.9*A1+0.9");
    EXPECT_EQ(*FormulaText(line, FormulaKind::Sheet, ','), "=0,9*A1+0,9");
    EXPECT_EQ(*FormulaText(line, FormulaKind::Python, ','), "0.9 * x + 0.9");

    // y = 2 x^3 - 3 x + 0.125 exactly: the fit is that polynomial, to a unit
    // in the last place of each coefficient.
    std::vector<double> x, y;
    for (int i = -4; i <= 4; ++i) x.push_back(i), y.push_back(2.0 * i * i * i - 3.0 * i + 0.125);
    const AccurateFit cubic = FitAccurately({{x, y}, 3});
    std::vector<double> rounded = cubic.coefficients;
    for (double& v : rounded) v = std::abs(v) < 1e-14 ? 0.0 : v;
    ASSERT_EQ(rounded, (std::vector<double>{2, 0, -3, 0.125}));
    std::string c = *FormulaText(cubic, FormulaKind::C, '.');
    EXPECT_TRUE(c.starts_with("((2.0 * x ")) << c;
    EXPECT_TRUE(c.ends_with(") * x + 0.125")) << c;
    EXPECT_EQ(ShortestText(0.1), "0.1");
    EXPECT_EQ(ShortestText(1e20), "1e+20");
    EXPECT_EQ(ShortestText(-2.5e-7), "-2.5e-07");
    EXPECT_EQ(std::stod(ShortestText(1.0 / 3.0)), 1.0 / 3.0);

    // Centred about 2010: the coefficients of an exact polynomial in
    // (x - 2010) come back exactly; in powers of x they would not.
    std::vector<double> years, values;
    for (int i = 2000; i <= 2020; ++i) {
        const double u = i - 2010;
        years.push_back(i);
        values.push_back(0.5 * u * u * u - 2 * u * u + 7 * u - 3);
    }
    const AccurateFit centred = FitAccurately({{years, values}, 3});
    EXPECT_EQ(FormulaCentre(centred), 2010.0);
    EXPECT_EQ(centred.CoefficientsAround(2010), (std::vector<double>{0.5, -2, 7, -3}));
    EXPECT_EQ(*FormulaText(centred, FormulaKind::Python, '.'),
              "((0.5 * (x - 2010) - 2) * (x - 2010) + 7) * (x - 2010) - 3");
    EXPECT_EQ(*FormulaText(centred, FormulaKind::Sheet, ','), "=((0,5*(A1-2010)-2)*(A1-2010)+7)*(A1-2010)-3");
    EXPECT_EQ(*FormulaText(centred, FormulaKind::C, '.'),
              "((0.5 * (x - 2010.0) - 2.0) * (x - 2010.0) + 7.0) * (x - 2010.0) - 3.0");

    // No coefficients: no formula.
    EXPECT_FALSE(FormulaText(FitAccurately({{{1, 1, 2, 2}, {1, 2, 3, 4}}, 2}), FormulaKind::C, '.'));
    EXPECT_FALSE(FormulaText(FitAccurately({{{1e200, 2e200, 3e200, 4e200}, {1, 3, 2, 5}}, 2}), FormulaKind::C, '.'));
}

// The centred coefficients of noisy data about its midpoint against R's lm
// on (x - 2010)^k.
TEST(Formula, CentredCoefficientsAgreeWithR) {
    const AccurateFit fit = FitAccurately({{fixture::kBX, fixture::kBY}, fixture::kBDegree});
    const std::vector<double> centred = fit.CoefficientsAround(2010);
    ASSERT_EQ(centred.size(), fixture::kBCentredCoefficients.size());
    for (std::size_t k = 0; k < centred.size(); ++k)
        EXPECT_NEAR(centred[k], fixture::kBCentredCoefficients[k], 1e-12 * std::fabs(fixture::kBCentredCoefficients[k]));
}

}  // namespace
