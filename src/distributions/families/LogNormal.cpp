#include "distributions/families/LogNormal.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LogNormalRV::LogNormalRV() {
  static constexpr ParmRow Rows[] = {Plain<&LogNormalRV::Mu>(), LowerBounded<&LogNormalRV::Sigma>(0)};
  static constexpr ParmTable Table{"LogNormal", "RR", Rows, ReinitWith<&LogNormalRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::Skewness, Fn::Random, Fn::ConditionalRawMoment, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-10L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void LogNormalRV::Init(Real mu, Real sigma) {
  BeginInit();
  if (sigma <= 0) return RefuseParms("Tried to initialize LogNormal distrib. with Sigma <= 0");
  Mu = mu;
  Sigma = sigma;
  invSigma_ = 1 / sigma;
  densityScale_ = invSigma_ / SqrtTwoPi;
  lnDensityScale_ = -std::log(sigma) - LnRootTwoPi;
  LowerBound = InverseCDF(1e-35L);
  // The upper bound mirrors the lower one on the log scale: the normal
  // quantile cannot reach 1 - 1e-35 (which is 1 in extended precision), and
  // a bound at its 1 - 1e-6 would leave out most of the second moment of a
  // wide lognormal.
  UpperBound = std::exp(Mu - Sigma * StandardNormal->InverseCDF(1e-35L));
  AcceptParms({mu, sigma});
}

Real LogNormalRV::PDF(Real x) {
  if (x <= 0) {
    Warning(10, "LogNormal does not contain negative values.");
    return 0;
  }
  const Real z = (FastLog(x) - Mu) * invSigma_;
  return FastExp(-z * z / 2) * densityScale_ / x;
}

// The log-likelihood as the sum of -z^2/2 - ln x, plus n times the log of
// the density's scale: one logarithm per score, the one z needs, read where
// the score lies. The closed form covers the scores whose ln x keeps z^2/2
// and ln x within a quarter of the guard (and the constant too), one
// interval of ln x; the scores are taken in pairs on a branch-free path,
// left for a pair with a score outside it, whose uncovered scores (those at
// or below 0 among them, with the density's own warning) take the density
// and the rules.
Real LogNormalRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  constexpr Real Quarter = LnDensityGuard / 4;
  const Real mu = Mu;
  const Real reach = Sigma * std::sqrt(2 * Quarter);
  const bool constantInRange = std::fabs(lnDensityScale_) < Quarter;
  const Real lo = constantInRange ? std::max(mu - reach, -Quarter) : std::numeric_limits<Real>::infinity();
  const Real hi = std::min(mu + reach, Quarter);
  Real sumLn = 0;
  Real sumLn2 = 0;
  Real sumSq = 0;
  Real sumSq2 = 0;
  Real rest = 0;
  int32_t covered = 0;
  int32_t i = 1;
  while (i <= n) {
    for (; i + 1 <= n; i += 2) {
      const Real l1 = FastLog(x[i]);
      const Real l2 = FastLog(x[i + 1]);
      if (!(l1 > lo && l1 < hi && l2 > lo && l2 < hi)) break;
      const Real d1 = l1 - mu;
      const Real d2 = l2 - mu;
      sumLn += l1;
      sumLn2 += l2;
      sumSq += d1 * d1;
      sumSq2 += d2 * d2;
      covered += 2;
    }
    for (const int32_t stop = std::min(i + 1, n); i <= stop; ++i) {
      const Real l = FastLog(x[i]);
      if (l > lo && l < hi) {
        const Real d = l - mu;
        sumLn += l;
        sumSq += d * d;
        ++covered;
      } else {
        rest += LnScoreFromPDF(*this, x[i]);
      }
    }
  }
  return static_cast<Real>(covered) * lnDensityScale_ - (sumSq + sumSq2) * (invSigma_ * invSigma_ / 2) -
         (sumLn + sumLn2) + rest;
}

Real LogNormalRV::CDF(Real x) {
  if (x <= 0) return 0;
  return StandardNormal->CDF((std::log(x) - Mu) * invSigma_);
}

Real LogNormalRV::InverseCDF(Real p) { return std::exp(Mu + Sigma * StandardNormal->InverseCDF(p)); }

Real LogNormalRV::Random() {
  const Real y = Mu + Sigma * StandardNormal->Random();
  if (y <= MaxLnArg) return std::exp(y);
  Con().WriteLn("Warning: Random LogNormal value too large.");
  return BigReal;
}

Real LogNormalRV::ConditionalRawMoment(Real a, Real b, int16_t k) {
  const Real s2 = Sigma * Sigma;
  const Real lnB = std::log(b);
  if (a > 0) {
    const Real lnA = std::log(a);
    return std::exp(k * Mu + (k * Sigma) * (k * Sigma) / 2) *
           (StandardNormal->CDF((lnA - k * s2 - Mu) / Sigma) - StandardNormal->CDF((lnB - k * s2 - Mu) / Sigma)) /
           (StandardNormal->CDF((lnA - Mu) / Sigma) - StandardNormal->CDF((lnB - Mu) / Sigma));
  }
  return std::exp(k * Mu + k * k * s2 / 2) * StandardNormal->CDF((lnB - k * s2 - Mu) / Sigma) /
         StandardNormal->CDF((lnB - Mu) / Sigma);
}

Real LogNormalRV::Mean() { return std::exp(Mu + Sigma * Sigma / 2); }
Real LogNormalRV::Variance() {
  const Real s2 = Sigma * Sigma;
  return std::exp(2 * Mu + s2) * (std::exp(s2) - 1);
}
Real LogNormalRV::Skewness() {
  const Real w = std::exp(Sigma * Sigma);
  return (w + 2) * std::sqrt(w - 1);
}
Real LogNormalRV::Kurtosis() {
  const Real w = std::exp(Sigma * Sigma);
  const Real w2 = w * w;
  return w2 * w2 + 2 * w2 * w + 3 * w2 - 3;
}

void LogNormalUnitStart() {
  RegisterFamilyRow<LogNormalRV>(
      {"LogNormal", 2, "Mu,Sigma", "RRUUU", "LogNormal distribution requires 2 parameters."},
      InitWithArgs<&LogNormalRV::Init>);
}

}  // namespace kestrum
