#include "distributions/families/Chi.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/SearchRetrace.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ChiRV::ChiRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&ChiRV::Df>(0)};
  static constexpr ParmTable Table{"Chi", "R", Rows, ReinitWith<&ChiRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::RawMoment, Fn::LnLikelihood});
}

void ChiRV::Init(Real df) {
  BeginInit();
  if (df <= 0) return RefuseParms("Tried to initialize Chi distribution with df <= 0.");
  LastWarningCode = 0;
  Df = df;
  DfMinus1 = df - 1;
  HalfDf = df / 2;
  LnGammaHalf = LnGamma(HalfDf);
  GammaHalf = std::exp(LnGammaHalf);
  LnNorm = -(HalfDf - 1) * Ln2 - LnGammaHalf;
  Norm = std::exp(LnNorm);
  scores_.Set(DfMinus1, std::sqrt(df));
  SetBounds();
  AcceptParms({df});
}

void ChiRV::SetBounds() {
  LowerBound = 0;
  UpperBound = 4;
  // The doubling leaves the point where the distribution function becomes 1
  // between half the upper bound and the bound: the band, checked on the
  // way, from which the search for 1 (1 - 1e-35 in extended precision) is
  // retraced, as the search for 1e-35 is from Newton steps on the lower tail.
  Real below = 0;
  Real f = CDF(UpperBound);
  for (; f < 1 - 1e-35L; f = CDF(UpperBound)) {
    below = f;
    UpperBound *= 2;
  }
  SearchBand one;
  one.Lo = UpperBound / 2;
  one.Hi = UpperBound;
  one.Valid = UpperBound > 4;
  // Newton's start: the lower tail's leading term (x^2/2)^(Df/2) / Gamma(Df/2 + 1).
  const Real start = std::sqrt(2 * std::exp((std::log(1e-35L) + LnGammaHalf + std::log(HalfDf)) / HalfDf));
  LowerBound = RetraceInverseCDFBySearch(*this, 1e-35L, NewtonQuantileBand(*this, 1e-35L, start));
  UpperBound = RetraceInverseCDFBySearch(*this, 1 - 1e-35L, BandedCDF(*this, 1 - 1e-35L, one, below, f));
}

Real ChiRV::PDF(Real x) {
  // No mass below 0 (and a fractional power of a negative value is undefined).
  if (x < 0) return 0;
  if (x == 0) return DfMinus1 == 0 ? Norm : 0;
  // In logarithms: for a large df the power and 1 / Gamma(df/2) are each
  // beyond the extended range while their product is not.
  return FastExp(LnNorm + DfMinus1 * FastLog(x) - x * x / 2);
}

// The log-likelihood as -x^2/2 summed, plus (Df - 1) ln of the product of
// the scores (one logarithm for all of them), plus n ln Norm.
Real ChiRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real k = LnNorm + scores_.LnShift(DfMinus1);
  return ClosedLnLikelihood<1>(*this, n, x, k, {DfMinus1}, [this, k](Real xi, Real& v, std::array<Real, 1>& g) {
    v = -xi * xi / 2;
    g[0] = xi * scores_.Scale;
    return xi > 0 && v > -LnDensityGuard && scores_.Covers(g[0]) && LnPartInRange(v + k);
  });
}

Real ChiRV::CDF(Real x) {
  // x^2 would fold the negative half onto the positive one.
  if (x <= 0) return 0;
  return GammaIntegral(x * x / 2, HalfDf, LnGammaHalf);
}

// Gamma((Df + 1)/2) / Gamma(Df/2), through logarithms.
Real ChiRV::Mean() { return Sqrt2 * std::exp(LnGamma((Df + 1) / 2) - LnGammaHalf); }

Real ChiRV::Variance() {
  const Real ratio = std::exp(LnGamma((Df + 1) / 2) - LnGammaHalf);
  return Df - 2 * ratio * ratio;
}

Real ChiRV::RawMoment(int16_t k) {
  return std::exp(LnGamma((k + Df) / 2) - LnGammaHalf) * PowerOf(2, k / 2.0L);
}

void ChiUnitStart() {
  RegisterFamilyRow<ChiRV>({"Chi", 1, "df", "RUUUU", "Chi distribution requires 1 parameter."},
                           InitWithArgs<&ChiRV::Init>);
}

}  // namespace kestrum
