#include "distributions/families/Pareto1.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/core/SearchRetrace.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/FastMath.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Value resolution, relative to the provisional upper bound, of the search
// for the upper bound. For a very small A the bound lies so far out (up to
// the largest real) that bisection down to the family's absolute value
// tolerance would need more steps than the search allows.
constexpr Real BoundSearchResolution = 1e-16L;
}  // namespace

Pareto1RV::Pareto1RV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&Pareto1RV::K>(0), LowerBounded<&Pareto1RV::A>(0)};
  static constexpr ParmTable Table{"Pareto1", "RR", Rows, ReinitWith<&Pareto1RV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::RawMoment, Fn::CenMoment, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
}

void Pareto1RV::Init(Real k, Real a) {
  BeginInit();
  if (k <= 0) return RefuseParms("Tried to initialize Pareto1 distrib. with K <= 0");
  if (a <= 0) return RefuseParms("Tried to initialize Pareto1 distrib. with A <= 0");
  K = k;
  A = a;
  KPowA = PowerOf(k, a);
  NegAPlus1 = -(1 + a);
  densityScale_ = KPowA * a;
  lnDensityScale_ = std::log(a) + a * std::log(k);
  scores_.Set(NegAPlus1, k);
  SetBounds();
  AcceptParms({k, a});
}

void Pareto1RV::SetBounds() {
  LowerBound = K;
  // Provisional upper bound K 10^(6/A), where the distribution function is
  // 1 - 1e-6 (the largest real when that lies beyond the range); then the
  // generic search for that probability inside the provisional bounds,
  // retraced from a band around the closed-form quantile instead of run.
  const Real lnUpper = std::log(K) - std::log(1e-6L) / A;
  UpperBound = lnUpper < MaxLnArg ? std::exp(lnUpper) : BigReal;
  const Real valueTolerance = InversePrecisionX;
  InversePrecisionX = std::max(valueTolerance, UpperBound * BoundSearchResolution);
  // For a shape so large that (1/2)^A is below the range of reals the
  // search's first step (2 K) warns of the underflow; it then runs itself,
  // so that the warning stays.
  if (std::fabs(A * FastLog(0.5L)) > MaxLnArg) {
    UpperBound = InverseCDFBySearch(NearlyOne);
  } else {
    UpperBound = RetraceInverseCDFBySearch(*this, NearlyOne, QuantileBand(NearlyOne));
  }
  InversePrecisionX = valueTolerance;
}

// The quantile is K (1 - p)^(-1/A) in closed form. Across a band of
// relative half-width w the distribution function changes by about
// (1 - p) A w, kept at 1e-11 (1 - p) or more so that roundings of 1 - (K/x)^A
// cannot turn it over; bands beyond the range of reals are left to the
// search.
SearchBand Pareto1RV::QuantileBand(Real p) const {
  SearchBand band;
  const Real lnQuantile = std::log(K) - std::log1p(-p) / A;
  if (!(lnQuantile < MaxLnArg - 1)) return band;
  const Real q = std::exp(lnQuantile);
  const Real w = std::max(1e-8L, 1e-11L / A);
  if (!(w < 0.5L)) return band;
  band.Lo = q * (1 - w);
  band.Hi = q * (1 + w);
  band.Valid = true;
  return band;
}

// The density and distribution function follow the formula over the whole
// support x >= K; the practical upper bound serves the numerical routes only.
Real Pareto1RV::PDF(Real x) {
  if (x < K) return 0;
  return PowerOf(x, NegAPlus1) * densityScale_;
}

// The log-likelihood as -(1 + A) ln of the product of the scores (one
// logarithm for all of them), plus n ln(A K^A).
Real Pareto1RV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real k = lnDensityScale_ + scores_.LnShift(NegAPlus1);
  // The density's factors K^A A and x^-(1 + A) must be ordinary reals too.
  if (!(LnPartInRange(lnDensityScale_) && LnPartInRange(scores_.LnShift(NegAPlus1)) && LnPartInRange(k)))
    return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<1>(*this, n, x, k, {NegAPlus1}, [this](Real xi, Real& v, std::array<Real, 1>& g) {
    v = 0;
    g[0] = xi * scores_.Scale;
    return xi >= K && scores_.Covers(g[0]);
  });
}

Real Pareto1RV::CDF(Real x) {
  if (x < K) return 0;
  // Beyond the largest real lies all the mass there is (a tiny shape puts
  // the 1 - 1e-6 point out there).
  if (x >= BigReal) return 1;
  return 1 - PowerOf(K / x, A);
}

// The moments of order k exist only for k < A: the k-th raw moment is
// K^k A / (A - k). Beyond that they are reported as not existing (warning 7)
// instead of as the integral over the practical support.
Real Pareto1RV::Mean() {
  if (A > 1) return K * A / (A - 1);
  Warning(7, "Requested infinite mean of Pareto1 distribution.");
  return 0;
}

Real Pareto1RV::Variance() {
  if (A > 2) {
    const Real am1 = A - 1;
    return K * K * A / (am1 * am1 * (A - 2));
  }
  Warning(7, "Requested infinite variance of Pareto1 distribution.");
  return 0;
}

Real Pareto1RV::RawMoment(int16_t n) {
  if (n == 0) return 1;
  if (n >= A) {
    Warning(7, "Requested infinite raw moment of Pareto1 distribution.");
    return 0;
  }
  return PowerOf(K, n) * A / (A - n);
}

Real Pareto1RV::CenMoment(int16_t n) {
  if (n == 2) return Variance();
  if (n >= A) {
    Warning(7, "Requested infinite central moment of Pareto1 distribution.");
    return 0;
  }
  return GenericRV::CenMoment(n);
}

void Pareto1UnitStart() {
  RegisterFamilyRow<Pareto1RV>({"Pareto1", 2, "K,A", "RRUUU", "Pareto1 distribution requires 2 parameters."},
                               InitWithArgs<&Pareto1RV::Init>);
}

}  // namespace kestrum
