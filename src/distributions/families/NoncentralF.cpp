#include "distributions/families/NoncentralF.hpp"

#include <algorithm>
#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// Limits of the upper-bound search, so that a distribution function that is
// still 0 (a large noncentrality) or never reaches NearlyOne cannot make it
// run for ever.
constexpr int MaxDoublings = 16000;
constexpr int MaxShrinks = 10000;
constexpr Real MaxNoncen = 1e6L;
constexpr Real MaxDf = 1e12L;

// A term of the series is converged when it is negligible against the sum.
// (A looser rule, 1e-4 of the sum, stopped the walk while the Poisson
// weights of a large noncentrality were still near their peak, and cost
// several percent of the probability.)
// Written so that a NaN ends the walk instead of running for ever.
bool Converged(Real term, Real sum) { return sum < 1e-20L || !(term >= 1e-12L * sum); }
}  // namespace

NoncentralFRV::NoncentralFRV() {
  static constexpr ParmRow Rows[] = {
      Bounded<&NoncentralFRV::DfNum>(1, NoncentralFRV::VectorMax),
      Bounded<&NoncentralFRV::DfDenom>(1, NoncentralFRV::VectorMax),
      Bounded<&NoncentralFRV::Noncen>(0, NoncentralFRV::VectorMax)
  };
  static constexpr ParmTable Table{"NoncentralF", "RRR", Rows, ReinitWith<&NoncentralFRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::CDF, Fn::Mean, Fn::Variance});
  IntegralLevel = 6;
}

void NoncentralFRV::Init(Real dfNum, Real dfDenom, Real noncen) {
  BeginInit();
  // Beyond MaxDf the series' gamma ratios cancel to nothing in extended
  // precision and its sums no longer converge.
  if (!(dfNum > 1 && dfNum <= MaxDf)) {
    Warning(4, "Trying to initialize NonCentralF distribution with dfnum=" + ShortRealToStr(dfNum));
    return;
  }
  if (!(dfDenom > 1 && dfDenom <= MaxDf)) {
    Warning(4, "Trying to initialize NonCentralF distribution with dfdenom=" + ShortRealToStr(dfDenom));
    return;
  }
  // Above MaxNoncen the Poisson mixture has too many terms to sum (of the
  // order of its square root at each evaluation), and its mode no longer
  // fits a 32-bit index.
  if (!(noncen >= 0 && noncen <= MaxNoncen)) {
    Warning(4, "Trying to initialize NonCentralF distribution with noncentrality parameter=" + ShortRealToStr(noncen));
    return;
  }
  DfNum = dfNum;
  DfDenom = dfDenom;
  Noncen = noncen;
  IsCentral = noncen < 1e-10L;
  if (IsCentral) {
    FPart.Init(dfNum, dfDenom);
    LowerBound = FPart.LowerBound;
    UpperBound = FPart.UpperBound;
  } else {
    LowerBound = 1e-35L;
    UpperBound = 0.5L;
    Real prev = -1;
    Real cur = -0.5L;
    // Doubling until the distribution function reaches NearlyOne or stops
    // rising. Below one half a pause is not taken for a stall: there the
    // series sums of a large noncentrality are tiny and not monotone.
    int k = 0;
    for (; k < MaxDoublings && cur < NearlyOne && (cur > prev || cur < 0.5L); ++k) {
      UpperBound *= 2;
      prev = cur;
      cur = CDF(UpperBound);
    }
    if (cur < NearlyOne && k < MaxDoublings) {
      Warning(0, "CDF of NoncentralF asymptoted below NearlyOne.");
      // The bound is the smallest point that still reaches the level the
      // function asymptoted to, found by bisection in logarithms between
      // half the last doubling and 0.99^MaxShrinks of that (each evaluation
      // sums a long series when the noncentrality is large, so a walk down
      // in steps of 1% could take thousands of them).
      Real hi = UpperBound / 2;
      if (CDF(hi) < cur) {
        UpperBound = hi / 0.99L;
      } else {
        Real lo = hi * std::pow(0.99L, static_cast<Real>(MaxShrinks));
        for (int j = 0; j < 64 && hi / lo > 1.001L; ++j) {
          const Real mid = std::sqrt(lo * hi);
          if (CDF(mid) >= cur)
            hi = mid;
          else
            lo = mid;
        }
        UpperBound = hi;
      }
    } else {
      UpperBound = InverseCDFBySearch(NearlyOne);
    }
    if (CDF(LowerBound) < 1e-6L) LowerBound = InverseCDFBySearch(1e-6L);
  }
  AcceptParms({dfNum, dfDenom, noncen});
}

Real NoncentralFRV::CDF(Real x) {
  if (x <= 0) return 0;
  if (IsCentral) return FPart.CDF(x);
  const Real d1 = DfNum;
  const Real d2 = DfDenom;
  // Poisson weights of the mixture, starting at the mode k.
  const Real h = Noncen / 2;
  int32_t k = static_cast<int32_t>(std::round(h));
  if (k == 0) k = 1;
  const Real wk = std::exp(k * std::log(h) - h - LnGamma(k + 1.0L));
  // The beta argument and its complement, the smaller formed directly.
  Real y = d1 * x / (d1 * x + d2);
  Real yc;
  if (y <= 0.5L) {
    yc = 1 - y;
  } else {
    yc = d2 / (d1 * x + d2);
    y = 1 - yc;
  }
  const Real lnY = std::log(y);
  const Real lnYc = std::log(yc);
  const Real a = d1 / 2;
  const Real b = d2 / 2;
  const Real lnGammaB = LnGamma(b);
  const Real b0 = BetaI(a + k, b, y);
  Real sum = b0 * wk;

  // Downward to the Poisson index 0: I(a + j) = I(a + j + 1) + g(a + j).
  {
    Real bj = b0;
    Real w = wk;
    int32_t j = k;
    Real aj = a + k;
    Real g = std::exp(aj * lnY + LnGamma(b + aj) - LnGamma(1 + aj) - lnGammaB + b * lnYc);
    for (;;) {
      w = w * j / h;
      --j;
      aj -= 1;
      g = g * (1 + aj) / ((b + aj) * y);
      bj += g;
      const Real term = bj * w;
      sum += term;
      // Below the mode the weights fall at least geometrically, by j / h
      // per step, and each beta ratio is at most 1: the rest of the series
      // is below w h / (h - j), so the walk need not go down to index 0
      // once that is negligible against the sum, or below 1e-30 outright.
      if (Converged(term, sum) &&
          (j <= 0 || (j < h && w * h < std::max(1e-12L * sum, 1e-30L) * (h - j))))
        break;
    }
  }
  // Upward: I(a + j + 1) = I(a + j) - g(a + j).
  {
    Real bj = b0;
    Real w = wk;
    int32_t j = k + 1;
    Real aj = a + k;
    Real g = std::exp((aj - 1) * lnY + LnGamma(aj - 1 + b) - LnGamma(aj) - lnGammaB + b * lnYc);
    for (;;) {
      w = w * h / j;
      ++j;
      aj += 1;
      g = g * (b + aj - 2) * y / (aj - 1);
      bj -= g;
      const Real term = bj * w;
      sum += term;
      if (Converged(term, sum)) break;
    }
  }
  return sum;
}

Real NoncentralFRV::Mean() {
  if (DfDenom > 2) return (Noncen + DfNum) * DfDenom / ((DfDenom - 2) * DfNum);
  Warning(7, "Requested infinite mean of NoncentralF distribution.");
  return 0;
}

Real NoncentralFRV::Variance() {
  const Real d1 = DfNum;
  const Real d2 = DfDenom;
  const Real l = Noncen;
  if (d2 > 4) {
    const Real r = d2 / d1;
    return 2 * r * r * ((d1 + l) * (d1 + l) + (d1 + 2 * l) * (d2 - 2)) / ((d2 - 2) * (d2 - 2) * (d2 - 4));
  }
  Warning(7, "Requested infinite variance of NoncentralF distribution.");
  return 0;
}

void NoncentralFUnitStart() {
  RegisterFamilyRow<NoncentralFRV>(
      {"NoncentralF", 3, "dfnum,dfdenom,noncen", "RRRUU",
       "NoncentralF distribution requires 3 parameters.", true},
      InitWithArgs<&NoncentralFRV::Init>);
}

}  // namespace kestrum
