#include "distributions/families/ChiSquare.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/SearchRetrace.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

ChiSquareRV::ChiSquareRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&ChiSquareRV::Df>(0)};
  static constexpr ParmTable Table{"ChiSquare", "R", Rows, ReinitWith<&ChiSquareRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::Variance, Fn::RawMoment,
                                          Fn::Skewness, Fn::Kurtosis, Fn::LnLikelihood});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ChiSquareRV::Init(Real df) {
  BeginInit();
  if (df <= 0) return RefuseParms("Tried to initialize ChiSquare distribution with df <= 0.");
  LastWarningCode = 0;
  Df = df;
  HalfDf = df / 2;
  HalfDfMinus1 = df / 2 - 1;
  LnGammaHalf = LnGamma(HalfDf);
  GammaHalf = std::exp(LnGammaHalf);
  LnNorm = -HalfDf * Ln2 - LnGammaHalf;
  Norm = std::exp(LnNorm);
  scores_.Set(HalfDfMinus1, df);
  IntegralPrecision1 = 1e-8L;
  IntegralPrecision2 = 1e-8L;
  SetBounds();
  AcceptParms({df});
}

// 4 doubled until the distribution function is 1, then by Df: kept, or the
// searches for 1e-6 and 1 - 1e-6 inside, or fixed. The searches are retraced
// from bands around the quantiles (Newton steps on the tails) instead of run.
void ChiSquareRV::SetBounds() {
  if (Df <= 1) {
    // Fixed bounds (the doubling's result would be replaced).
    LowerBound = 1e-8L;
    UpperBound = 18;
    IntegralPrecision1 = 0.001L;
    IntegralPrecision2 = 0.001L;
    return;
  }
  LowerBound = 0;
  UpperBound = 4;
  while (CDF(UpperBound) < 1 - 1e-35L) UpperBound *= 2;
  if (Df > 10) return;  // these bounds stand
  // Newton's starts: the lower tail's leading term (x/2)^(Df/2) /
  // Gamma(Df/2 + 1), and the Wilson-Hilferty form at 4.753 standard
  // deviations (the normal 1 - 1e-6 point) for the upper.
  const Real lowerStart = 2 * std::exp((std::log(1e-6L) + LnGammaHalf + std::log(HalfDf)) / HalfDf);
  const Real c = 2 / (9 * Df);
  const Real w = 1 - c + 4.753L * std::sqrt(c);
  LowerBound = RetraceInverseCDFBySearch(*this, 1e-6L, NewtonQuantileBand(*this, 1e-6L, lowerStart));
  UpperBound = RetraceInverseCDFBySearch(*this, NearlyOne, NewtonQuantileBand(*this, NearlyOne, Df * w * w * w));
}

Real ChiSquareRV::PDF(Real x) {
  // No mass below 0 (and a fractional power of a negative value is undefined).
  if (x < 0) return 0;
  if (x == 0) return HalfDfMinus1 == 0 ? Norm : 0;
  // In logarithms: for a large df the power and 1 / Gamma(df/2) are each
  // beyond the extended range while their product is not.
  return FastExp(LnNorm + HalfDfMinus1 * FastLog(x) - x / 2);
}

// The log-likelihood as -x/2 summed, plus (Df/2 - 1) ln of the product of
// the scores (one logarithm for all of them), plus n ln Norm.
Real ChiSquareRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  const Real k = LnNorm + scores_.LnShift(HalfDfMinus1);
  return ClosedLnLikelihood<1>(*this, n, x, k, {HalfDfMinus1}, [this, k](Real xi, Real& v, std::array<Real, 1>& g) {
    v = -xi / 2;
    g[0] = xi * scores_.Scale;
    return xi > 0 && scores_.Covers(g[0]) && LnPartInRange(v + k);
  });
}

Real ChiSquareRV::CDF(Real x) { return GammaIntegral(x / 2, HalfDf, LnGammaHalf); }

Real ChiSquareRV::MGF(Real t) {
  if (t < 0.5L) return PowerOf(1 - 2 * t, -Df / 2);
  Warning(7, "MGF of ChiSquare only defined for theta<.5.");
  return 0;
}

Real ChiSquareRV::RawMoment(int16_t k) {
  Real r = 1;
  for (int i = 1; i <= k; ++i) r *= Df + 2 * (i - 1);
  return r;
}

Real ChiSquareRV::Mean() { return Df; }
Real ChiSquareRV::Variance() { return 2 * Df; }
Real ChiSquareRV::Skewness() { return 2.8284271247461903L * std::sqrt(1 / Df); }
Real ChiSquareRV::Kurtosis() { return 12 / Df + 3; }

void ChiSquareUnitStart() {
  RegisterFamilyRow<ChiSquareRV>(
      {"ChiSquare", 1, "df", "RUUUU", "ChiSquare distribution requires 1 parameter."},
      InitWithArgs<&ChiSquareRV::Init>);
}

}  // namespace kestrum
