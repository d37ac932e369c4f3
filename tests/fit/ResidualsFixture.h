#pragma once
// Point sets whose residuals are known independently of the fit, for the
// tests of the accurate fit's residuals and of dopas-fit --accurate's
// deviation lines.
#include <string>
#include <vector>

namespace fixture {

// Six calendar years interpolated by degree 5: every residual 0.
inline const std::vector<std::string> kYearsX = {"2000", "2001", "2002", "2003", "2004", "2005"};
inline const std::vector<std::string> kYearsY = {"1", "3", "0", "2", "5", "4"};

// The cubic through five points at x = 1e6 .. 1e6 + 4 misses them by
// c (1, -4, 6, -4, 1), c the fourth difference of y over 70 (exact rational
// arithmetic): the residuals y - P(x) below.
inline const std::vector<std::string> kMillionX = {"1000000", "1000001", "1000002", "1000003", "1000004"};
inline const std::vector<std::string> kMillionY = {"1", "3", "0", "2", "5"};
inline const std::vector<double> kMillionResiduals = {-0.2, 0.8, -1.2, 0.8, -0.2};

// x_i = i / 999, y_i = 4 x_i (1 - x_i) + ((37 i) mod 11 - 5) / 500, i = 0 .. 999:
// a smooth curve with a deterministic ripple, made of exactly rounded
// operations so that tests/fixtures/independent/degree60_residuals.py
// computes the same doubles.
struct Degree60Set {
    std::vector<double> x, y;
};

inline Degree60Set Degree60Points() {
    Degree60Set set;
    for (int i = 0; i < 1000; ++i) {
        const double x = static_cast<double>(i) / 999.0;
        set.x.push_back(x);
        set.y.push_back(4.0 * x * (1.0 - x) + static_cast<double>((37 * i) % 11 - 5) / 500.0);
    }
    return set;
}

// What `python3 degree60_residuals.py` prints for the polynomial of degree
// 60 through those points, in 60-digit arithmetic: the largest and the
// smallest deviation P(x) - y (by absolute value) and the sum of their
// squares.
inline constexpr double kDegree60Largest = 0.010601310758817737121;
inline constexpr double kDegree60Smallest = 1.8695445486324573516e-6;
inline constexpr double kDegree60Sse = 0.03982812495580527033;

}  // namespace fixture
