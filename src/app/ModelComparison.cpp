/*
 * Turns fit results into measures for ranking candidates. EdfStatisticsOf maps scores through the
 * fitted CDF, sorts the results and hands them to EdfFromUniforms, which relies on that ascending
 * order. The information criteria and the weights are plain arithmetic on their arguments.
 */
#include "app/ModelComparison.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/core/GenericRV.hpp"

namespace kestrum {

InformationCriteria Criteria(Real minusTwoLnL, int k, int32_t n) {
  InformationCriteria c;
  c.AIC = minusTwoLnL + 2 * static_cast<Real>(k);
  c.BIC = minusTwoLnL + static_cast<Real>(k) * std::log(static_cast<Real>(n));
  // With n = 10 and k = 2 the divisor is 7, so AICc = AIC + 12/7.
  const Real denominator = static_cast<Real>(n) - k - 1;
  c.AICc = denominator > 0 ? c.AIC + 2 * static_cast<Real>(k) * (k + 1) / denominator
                           : std::numeric_limits<Real>::quiet_NaN();
  return c;
}

std::vector<Real> AkaikeWeights(const std::vector<Real>& aic) {
  Real best = std::numeric_limits<Real>::infinity();
  for (Real a : aic)
    if (std::isfinite(a)) best = std::min(best, a);
  std::vector<Real> w(aic.size(), 0);
  if (!std::isfinite(best)) return w;
  Real sum = 0;
  for (std::size_t i = 0; i < aic.size(); ++i) {
    // Measured from the minimum, the best candidate scores exp(0) = 1, so sum cannot be 0. AIC
    // values 100 and 102 score 1 and 0.368, hence weights 0.731 and 0.269.
    if (std::isfinite(aic[i])) w[i] = std::exp(-(aic[i] - best) / 2);
    sum += w[i];
  }
  for (Real& x : w) x /= sum;
  return w;
}

EdfStatistics EdfFromUniforms(const std::vector<Real>& u) {
  EdfStatistics s;
  const std::size_t n = u.size();
  if (n == 0) return s;
  const Real nn = static_cast<Real>(n);
  Real w2 = 1 / (12 * nn);
  Real a2sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Real rank = static_cast<Real>(i + 1);
    // The empirical function jumps from (rank - 1)/n to rank/n at each score, so the gap is taken
    // on both sides.
    s.D = std::max({s.D, rank / nn - u[i], u[i] - (rank - 1) / nn});
    const Real centre = (2 * rank - 1) / (2 * nn);
    w2 += (u[i] - centre) * (u[i] - centre);
    // ln u_i + ln(1 - u_(n+1-i)); log1p keeps the upper tail's digits.
    a2sum += (2 * rank - 1) * (std::log(u[i]) + std::log1p(-u[n - 1 - i]));
  }
  s.W2 = w2;
  s.A2 = -nn - a2sum / nn;
  return s;
}

EdfStatistics EdfStatisticsOf(GenericRV& rv, int32_t n, const Real x[]) {
  std::vector<Real> u;
  u.reserve(static_cast<std::size_t>(std::max(n, 0)));
  // x is 1-based here: x[0] is not read.
  for (int32_t i = 1; i <= n; ++i) u.push_back(rv.CDF(x[i]));
  std::sort(u.begin(), u.end());
  return EdfFromUniforms(u);
}

}  // namespace kestrum
