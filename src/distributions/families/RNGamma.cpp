#include "distributions/families/RNGamma.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/core/Cumulants.hpp"
#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/Exponential.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

RNGammaRV::RNGammaRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&RNGammaRV::N>(0), LowerBounded<&RNGammaRV::Rate>(0)};
  static constexpr ParmTable Table{"RNGamma", "RR", Rows, ReinitWith<&RNGammaRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::CenMoment, Fn::Random, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void RNGammaRV::Init(Real n, Real rate) {
  BeginInit();
  if (n < 0) return RefuseParms("Tried to initialize RNGamma distrib. with N < 0");
  // No stages at all: ln Gamma(0) and both random methods are undefined.
  if (n == 0) return RefuseParms("Tried to initialize RNGamma distrib. with N = 0");
  if (rate <= 0) return RefuseParms("Tried to initialize RNGamma distrib. with Rate <= 0");
  N = n;
  Rate = rate;
  LnGammaN = LnGamma(n);
  lnDensityConst_ = n * std::log(rate) - LnGammaN;
  scores_.Set(n - 1, n / rate);
  // The support starts at 0 itself: a fixed positive start would cut off a
  // large share of the mass when the rate is large or N is small.
  LowerBound = 0;
  // N times the standard exponential's cut (14), over the rate. Below one
  // stage the tail beyond 14 N / Rate is no longer negligible (several per
  // cent for N = 0.1), so the cut of one whole stage is kept.
  UpperBound = std::max(n, Real{1}) * StandardExponential->InverseCDF(1 - 1e-35L) / rate;
  AcceptParms({n, rate});
}

Real RNGammaRV::PDF(Real x) {
  // At the origin the density is taken as 0, as for the integer-stage gamma
  // (below one stage it has a pole there). Above 0 the density follows the
  // formula, beyond the practical upper bound too.
  if (x <= 0) return 0;
  return FastExp((N - 1) * FastLog(x) + lnDensityConst_ - Rate * x);
}

// The log-likelihood as -Rate x summed, plus (N - 1) ln of the product of the
// scores (one logarithm for all of them), plus n times N ln Rate - ln Gamma(N).
Real RNGammaRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real c = N - 1;
  const Real k = lnDensityConst_ + scores_.LnShift(c);
  return GammaLikeLnLikelihood(*this, n, x, k, c, Rate, scores_, std::numeric_limits<Real>::infinity());
}

Real RNGammaRV::CDF(Real x) {
  if (x <= LowerBound) return 0;
  if (x >= UpperBound) return 1;
  return GammaIntegral(Rate * x, N, LnGammaN);
}

Real RNGammaRV::Random() {
  Real x;
  if (N >= 1) {
    // Best's rejection method.
    const Real b = N - 1;
    const Real g = 3 * N - 0.75L;
    for (;;) {
      const Real u = CurrentRNG->RealRNG();
      const Real v = CurrentRNG->RealRNG();
      const Real w = u * (1 - u);
      if (!(w > 0)) continue;  // u at 0 or 1 gives no finite candidate
      const Real y = std::sqrt(g / w) * (u - 0.5L);
      x = b + y;
      if (!(x >= 0)) continue;
      const Real z = 64 * w * w * w * v * v;
      if (z <= 1 - 2 * y * y / x) break;
      // b ln(x / b) tends to 0 as b does (one stage).
      const Real bTerm = b > 0 ? b * std::log(x / b) : 0;
      if (2 * (bTerm - y) >= std::log(z)) break;
    }
  } else {
    // Rejection from the Weibull proposal E1^(1/N); d is the largest value
    // of the log ratio of target to proposal.
    const Real d = (1 - N) * PowerOf(N, N / (1 - N));
    for (;;) {
      const Real e1 = StandardExponential->Random();
      const Real e2 = StandardExponential->Random();
      x = PowerOf(e1, 1 / N);
      if (x + d <= e1 + e2) break;
    }
  }
  return x / Rate;
}

Real RNGammaRV::Mean() { return N / Rate; }
Real RNGammaRV::Variance() { return N / (Rate * Rate); }
// The m-th cumulant of the gamma is N (m-1)!/Rate^m.
Real RNGammaRV::CenMoment(int16_t n) {
  if (n < 0 || n > MaxCumulantOrder) return GenericRV::CenMoment(n);
  const Real tau = 1 / Rate;
  return CentralMomentFromCumulants(n, [this, tau](int m) { return N * FactorialOfOneLess(m) * PowerOf(tau, m); });
}

void RNGammaUnitStart() {
  RegisterFamilyRow<RNGammaRV>(
      {"RNGamma", 2, "RealNExponentials,Rate", "RRUUU", "RNGamma distribution requires 2 parameters."},
      InitWithArgs<&RNGammaRV::Init>);
}

}  // namespace kestrum
