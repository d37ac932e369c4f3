#pragma once
// Information criteria of a least-squares polynomial fit, in R's
// conventions for a linear model with normal errors (logLik of lm): a fit
// with p free coefficients (FitRequest::FreeParameters, m + 1 for a
// polynomial of degree m) has k = p + 1 parameters with the error
// variance, and with L the maximised log-likelihood,
//   -2 ln L = N ln(2 pi SSE / N) + N,
//   AIC  = -2 ln L + 2 k,
//   BIC  = -2 ln L + k ln N,
//   AICc = AIC + 2 k (k + 1) / (N - k - 1)   (small-sample correction).
// Each is absent (nullopt) where it does not exist: SSE = 0 (an exact fit:
// the likelihood is unbounded) and, for AICc, N - k - 1 <= 0.

#include <cmath>
#include <numbers>
#include <optional>

namespace dopas::fit {

inline std::optional<double> MinusTwoLogLikelihood(long long n, double sse) {
    if (!(sse > 0.0) || !std::isfinite(sse) || n <= 0) return std::nullopt;
    const double dn = static_cast<double>(n);
    return dn * std::log(2.0 * std::numbers::pi * sse / dn) + dn;
}

// The parameters of the likelihood: the free coefficients and the variance.
inline int LikelihoodParameters(int freeParameters) { return freeParameters + 1; }

inline std::optional<double> Aic(long long n, double sse, int freeParameters) {
    const auto base = MinusTwoLogLikelihood(n, sse);
    if (!base) return std::nullopt;
    return *base + 2.0 * LikelihoodParameters(freeParameters);
}

inline std::optional<double> Bic(long long n, double sse, int freeParameters) {
    const auto base = MinusTwoLogLikelihood(n, sse);
    if (!base) return std::nullopt;
    return *base + LikelihoodParameters(freeParameters) * std::log(static_cast<double>(n));
}

inline std::optional<double> Aicc(long long n, double sse, int freeParameters) {
    const auto aic = Aic(n, sse, freeParameters);
    const long long k = LikelihoodParameters(freeParameters);
    if (!aic || n - k - 1 <= 0) return std::nullopt;
    return *aic + 2.0 * static_cast<double>(k * (k + 1)) / static_cast<double>(n - k - 1);
}

}  // namespace dopas::fit
