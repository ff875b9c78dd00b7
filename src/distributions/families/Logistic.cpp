#include "distributions/families/Logistic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LogisticRV::LogisticRV() {
  static constexpr ParmRow Rows[] = {Plain<&LogisticRV::Mu>(), LowerBounded<&LogisticRV::Beta>(0)};
  static constexpr ParmTable Table{"Logistic", "RR", Rows, ReinitWith<&LogisticRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Mean, Fn::Variance,
                                          Fn::SkewCubeRoot, Fn::Kurtosis, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
}

void LogisticRV::Init(Real mu, Real beta) {
  BeginInit();
  if (beta <= 0) return RefuseParms("Trying to initialize Logistic distrib. with negative/zero beta.");
  Mu = mu;
  Beta = beta;
  invBeta_ = 1 / beta;
  lnBeta_ = std::log(beta);
  LowerBound = InverseCDF(1e-6L);
  UpperBound = InverseCDF(NearlyOne);
  AcceptParms({mu, beta});
}

// The density follows the formula on the whole line; the practical bounds
// serve the numerical routes only. It is symmetric about Mu, and the
// exponential of minus the distance cannot overflow.
Real LogisticRV::PDF(Real x) {
  const Real e = FastExp(-std::fabs(x - Mu) * invBeta_);
  const Real onePlus = 1 + e;
  return e * invBeta_ / (onePlus * onePlus);
}

// The log-likelihood as -|x - Mu| / Beta summed, less 2 ln of the product of
// the (1 + e), e the exponential of the first, less n ln Beta: one
// exponential per score and one logarithm for all of them.
Real LogisticRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  // The closed form covers the scores within a quarter of the guard of Mu
  // in units of Beta (ln Beta within a quarter too), one interval; they are
  // taken in pairs on a branch-free path, left for a pair with a score
  // outside it, whose uncovered scores take the density and the rules. The
  // factors 1 + e lie in [1, 2], so that each product is normalised once a
  // batch.
  constexpr Real Quarter = LnDensityGuard / 4;
  const Real mu = Mu;
  const Real invBeta = invBeta_;
  const Real lo = std::fabs(lnBeta_) < Quarter ? -Quarter : std::numeric_limits<Real>::infinity();
  Real sumV = 0;
  Real sumV2 = 0;
  LnProduct factors;
  LnProduct factors2;
  Real rest = 0;
  int32_t covered = 0;
  int32_t batch = 0;
  int32_t i = 1;
  while (i <= n) {
    for (; i + 1 <= n; i += 2) {
      const Real v1 = -std::fabs(x[i] - mu) * invBeta;
      const Real v2 = -std::fabs(x[i + 1] - mu) * invBeta;
      if (!(v1 > lo && v2 > lo)) break;
      sumV += v1;
      sumV2 += v2;
      factors.Times(1 + FastExp(v1));
      factors2.Times(1 + FastExp(v2));
      covered += 2;
      if (++batch == ProductBatch) {
        factors.Normalize();
        factors2.Normalize();
        batch = 0;
      }
    }
    for (const int32_t stop = std::min(i + 1, n); i <= stop; ++i) {
      const Real v = -std::fabs(x[i] - mu) * invBeta;
      if (v > lo) {
        sumV += v;
        factors.Times(1 + FastExp(v));
        ++covered;
      } else {
        rest += LnScoreFromPDF(*this, x[i]);
      }
    }
  }
  return (sumV + sumV2) - 2 * (factors.Ln() + factors2.Ln()) - static_cast<Real>(covered) * lnBeta_ + rest;
}

Real LogisticRV::CDF(Real x) {
  const Real l = (Mu - x) * invBeta_;
  if (l > MaxLnArg) return 0;
  return 1 / (1 + std::exp(l));
}

Real LogisticRV::InverseCDF(Real p) {
  // The quantile runs off to infinity at 0 and 1; there (and beyond) the
  // practical support ends.
  if (p <= 0) return LowerBound;
  if (p >= 1) return UpperBound;
  return Mu + Beta * std::log(p / (1 - p));
}

Real LogisticRV::Mean() { return Mu; }

Real LogisticRV::Variance() {
  const Real piBeta = std::numbers::pi_v<Real> * Beta;
  return piBeta * piBeta / 3;
}

Real LogisticRV::SkewCubeRoot() { return 0; }
Real LogisticRV::Kurtosis() { return 4.2L; }

void LogisticUnitStart() {
  RegisterFamilyRow<LogisticRV>(
      {"Logistic", 2, "Mu,Beta", "RRUUU", "Logistic distribution requires 2 parameters."},
      InitWithArgs<&LogisticRV::Init>);
}

}  // namespace kestrum
