// The generic evaluation routes: what the base does for Random, PDF, CDF,
// MGF, InverseCDF and the power integrals when a family does not supply them.
// Each base slot dispatches on Kind (discrete values are walked through
// IthValue, continuous functions are differenced, integrated or searched, a
// mixed distribution is refused) and each route calls only functions whose
// ClosedForm entry is set, so that the fallbacks cannot call each other for
// ever.
#include <algorithm>
#include <cmath>
#include <string>

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/MassPoints.hpp"
#include "numerics/FuncObj.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// The generic density's step as a fraction of the local length scale s: its
// central difference errs by about (1e-5 s)^2 f'' / (6 f) from curvature
// (2e-8 for x^49 e^-x, whose density bends over x / 49), and the rounding of
// a distribution function near 1 costs about 1e-14 / (s f).
constexpr Real RelativeDerivStep = 1e-5L;

// x^n by n repeated multiplications; 1 when n <= 0.
inline Real RepeatedPower(Real x, int16_t n) {
  Real r = 1;
  for (int16_t i = 0; i < n; ++i) r *= x;
  return r;
}

// Probability sums of the discrete walks that exceed 1 by no more than this
// are rounding, not an error of the family.
constexpr Real ProbabilitySumTolerance = 1e-12L;

}  // namespace

// ---------------------------------------------------------------------------
// Random

Real GenericRV::Random() {
  switch (Kind) {
    case RVKind::Discrete: return RandomByWalk();
    case RVKind::Continuous: return RandomByInverse();
    default: break;
  }
  Warning(15, "Cannot compute Random for a Mixed RV.");
  return 0;
}

Real GenericRV::RandomByWalk() {
  Real u = CurrentRNG->RealRNG();
  Real s = 0;
  for (int32_t i = 1;; ++i) {
    Real v = IthValue(i);
    s += PDF(v);
    if (s >= u || i >= NValues) return v;
  }
}

Real GenericRV::RandomByInverse() {
  if (HasClosedForm(Fn::InverseCDF) || HasClosedForm(Fn::CDF) || HasClosedForm(Fn::PDF))
    return InverseCDF(CurrentRNG->RealRNG());
  Warning(15, "CRandom needs InverseCDF, CDF, or PDF.");
  return 0;
}

// ---------------------------------------------------------------------------
// PDF

Real GenericRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  switch (Kind) {
    case RVKind::Discrete: return PDFByJump(x);
    case RVKind::Continuous: return PDFByDifference(x);
    default: break;
  }
  Warning(15, "Cannot compute PDF for a Mixed RV.");
  return 0;
}

Real GenericRV::PDFByJump(Real x) {
  if (!LegalValue(x)) return 0;
  if (HasClosedForm(Fn::CDF) || HasClosedForm(Fn::InverseCDF)) return CDF(x) - CDF(x - DerivStep);
  Warning(15, "DPDF needs CDF or InverseCDF.");
  return 0;
}

Real GenericRV::PDFByDifference(Real x) {
  if (HasClosedForm(Fn::CDF) || HasClosedForm(Fn::InverseCDF)) {
    // A central difference whose step is a fixed fraction of the length over
    // which the distribution function can bend here: the practical span, the
    // distance to the nearer bound (a support may end there) and, for a
    // point near 0, |x| itself (a power of x near a support starting at 0).
    // The quotient divides by the step actually taken between the two
    // rounded points.
    Real scale = UpperBound - LowerBound;
    if (!(scale > 0) || std::isinf(scale)) scale = std::max(std::fabs(x), Real(1));
    const Real toBound = std::min(x - LowerBound, UpperBound - x);
    if (toBound > 0) scale = std::min(scale, toBound);
    if (x != 0) scale = std::min(scale, std::fabs(x));
    const Real h = RelativeDerivStep * scale;
    // At a bound itself both points lie inside, one and two steps away, so
    // that a distribution function cut at the bound is not differenced
    // across the cut.
    Real above = x + h;
    Real below = x - h;
    if (x <= LowerBound) {
      below = x + h;
      above = x + 2 * h;
    } else if (x >= UpperBound) {
      below = x - 2 * h;
      above = x - h;
    }
    if (!(above > below)) return 0;
    // Where the density is nearly 0, the rounding of a distribution function
    // (one computed as 1 minus a sum, say) can make the quotient slightly
    // negative; a density is never below 0.
    const Real d = (CDF(above) - CDF(below)) / (above - below);
    return d < 0 ? 0 : d;
  }
  Warning(15, "CPDF needs CDF or InverseCDF.");
  return 0;
}

// ---------------------------------------------------------------------------
// CDF

Real GenericRV::CDF(Real x) {
  switch (Kind) {
    case RVKind::Discrete: return CDFBySum(x);
    case RVKind::Continuous: return CDFByIntegration(x);
    default: break;
  }
  Warning(15, "Cannot compute CDF for a Mixed RV.");
  return 0;
}

Real GenericRV::CDFBySum(Real x) {
  if (!HasClosedForm(Fn::PDF)) {
    Warning(11, "DCDF needs PDF.");
    return 0;
  }
  Real s = 0;
  for (int32_t i = 1;; ++i) {
    Real v = IthValue(i);
    if (v <= x) s += PDF(v);
    if (v >= x || i >= NValues) return s;
  }
}

Real GenericRV::CDFByIntegration(Real x) {
  if (x >= UpperBound) return 1;
  if (x <= LowerBound) return 0;
  if (HasClosedForm(Fn::PDF)) return IntegralXToNxPDF(LowerBound, x, 0);
  Warning(15, "CCDF needs PDF or InverseCDF.");
  return 0;
}

// ---------------------------------------------------------------------------
// MGF

Real GenericRV::MGF(Real t) {
  switch (Kind) {
    case RVKind::Discrete: return MGFBySum(t);
    case RVKind::Continuous: return MGFByIntegration(t);
    default: break;
  }
  Warning(15, "Cannot compute MGF for a Mixed RV.");
  return 0;
}

Real GenericRV::MGFBySum(Real t) {
  Real s = 0;
  for (int32_t i = 1; i <= NValues; ++i) {
    Real v = IthValue(i);
    s += std::exp(t * v) * PDF(v);
  }
  return s;
}

Real GenericRV::MGFByIntegration(Real t) {
  auto f = [this, t](Real x) { return std::exp(t * x) * PDF(x); };
  const QuadratureResult r =
      IntegrateOverMass(*this, f, LowerBound, UpperBound, MassDetail::FarTails, true, IntegralPrecision2);
  if (!r.converged) Warning(8, "CMGF(" + ShortRealToStr(t) + ") did not converge.");
  return r.value;
}

// ---------------------------------------------------------------------------
// InverseCDF

Real GenericRV::InverseCDF(Real p) {
  switch (Kind) {
    case RVKind::Discrete: return InverseCDFDiscrete(p);
    case RVKind::Continuous: return InverseCDFBySearch(p);
    default: break;
  }
  Warning(15, "Cannot compute InverseCDF for a Mixed RV.");
  return 0;
}

Real GenericRV::InverseCDFDiscrete(Real p) {
  Real s = 0;
  for (int32_t i = 1;; ++i) {
    Real v = IthValue(i);
    s += PDF(v);
    if (p <= s || i >= NValues) return v;
  }
}

Real GenericRV::InverseCDFBySearch(Real p) {
  if (!HasClosedForm(Fn::CDF) && !HasClosedForm(Fn::PDF)) {
    Warning(15, "CInverseCDF needs PDF or CDF.");
    return 0;
  }
  constexpr int MaxBracketSteps = 10000;
  constexpr int MaxBisections = 10000;
  // Below this magnitude a halving step toward 0 goes to 0 itself, and from 0
  // the bracket continues on the other side; otherwise halving alone would
  // spend the whole step budget creeping toward 0 when the quantile lies
  // beyond it.
  constexpr Real NearZero = 1e-6L;

  // Low end of the bracket.
  Real belowX = LowerBound;
  Real fLo = CDF(belowX);
  if (p < fLo) {
    Warning(8, Description + ".InverseCDF unable to achieve desired low P.");
    return LowerBound;
  }
  {
    Real x = belowX;
    Real f = fLo;
    for (int k = 0; p > f && k < MaxBracketSteps; ++k) {
      if (x > 0) {
        x = 2 * x;
      } else if (x < 0) {
        x = (x / 2 > -NearZero) ? 0 : x / 2;
      } else {
        x = NearZero;
      }
      f = CDF(x);
      if (p > f) {
        belowX = x;
        fLo = f;
      }
    }
  }

  // High end of the bracket.
  Real aboveX = UpperBound;
  Real fHi = CDF(aboveX);
  if (p > fHi) {
    Warning(8, Description + ".InverseCDF unable to achieve desired hi P.");
    return UpperBound;
  }
  {
    Real x = aboveX;
    Real f = fHi;
    for (int k = 0; p < f && k < MaxBracketSteps; ++k) {
      if (x > 0) {
        x = (x / 2 < NearZero) ? 0 : x / 2;
      } else if (x < 0) {
        x = 2 * x;
      } else {
        x = -NearZero;
      }
      f = CDF(x);
      if (p < f) {
        aboveX = x;
        fHi = f;
      }
    }
  }

  // Bisection on the width of the bracket.
  for (int k = 0; aboveX - belowX > InversePrecisionX && k <= MaxBisections;) {
    ++k;
    Real m = (aboveX + belowX) / 2;
    Real fm = CDF(m);
    if (p < fm) {
      aboveX = m;
      fHi = fm;
    } else if (p > fm) {
      belowX = m;
      fLo = fm;
    } else {
      aboveX = belowX = m;
      fHi = fLo = fm;
    }
  }

  Real result;
  if (fLo == p) {
    result = belowX;
  } else if (fHi == p) {
    result = aboveX;
  } else {
    result = (aboveX + belowX) / 2;
  }
  if (aboveX - belowX > InversePrecisionX) {
    Warning(8, "  Warning: " + Description + ".InverseCDF(" + ShortRealToStr(p) + ") did not converge.");
    Warning(8, " AboveX-BelowX = " + ShortRealToStr(aboveX - belowX) + " compared with precision " +
                   ShortRealToStr(InversePrecisionX));
    Warning(8, " FHi-FLo = " + ShortRealToStr(fHi - fLo) + " compared with precision " +
                   ShortRealToStr(InversePrecisionP));
    Warning(8, " BelowX = " + ShortRealToStr(belowX) + ", AboveX = " + ShortRealToStr(aboveX));
    Warning(8, "  FLo   =" + ShortRealToStr(fLo) + ", FHi   =" + ShortRealToStr(fHi));
  }
  return result;
}

// ---------------------------------------------------------------------------
// Power integrals

Real GenericRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  ClampToBounds(from, to);
  switch (Kind) {
    case RVKind::Discrete: return IntegralXToNxPDFBySum(from, to, n);
    case RVKind::Continuous: return IntegralXToNxPDFByIntegration(from, to, n);
    default: break;
  }
  Warning(15, "Cannot compute IntegralXToNxPDF for a Mixed RV.");
  return 0;
}

Real GenericRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  ClampToBounds(from, to);
  switch (Kind) {
    case RVKind::Discrete: return IntegralX_muToNxPDFBySum(from, to, mu, n);
    case RVKind::Continuous: return IntegralX_muToNxPDFByIntegration(from, to, mu, n);
    default: break;
  }
  Warning(15, "Cannot compute IntegralX_muToNxPDF for a Mixed RV.");
  return 0;
}

Real GenericRV::IntegralXToNxPDFByIntegration(Real from, Real to, int16_t n) {
  ClampToBounds(from, to);
  if (from >= to) return 0;
  if (int16_t i = CacheFind(XToNCache, from, to, n)) return XToNCache.Entry(i).Value;
  // Precision relative to the integral's size; a moment's integrand carries
  // its mass farther out than the density, and a wide positive range has a
  // scale of its own. A distribution function (n = 0) needs neither.
  const bool moment = n != 0;
  const MassDetail detail = moment ? MassDetail::FarTails : MassDetail::Central;
  auto f = [this, n](Real x) { return RepeatedPower(x, n) * PDF(x); };
  const QuadratureResult r = IntegrateOverMass(*this, f, from, to, detail, moment, IntegralPrecision2);
  if (!r.converged)
    Warning(8, "CIntegralXToNxPDF(" + ShortRealToStr(from) + "," + ShortRealToStr(to) + "," + IntToStr(n) +
                   ") did not converge.");
  CacheAdd(XToNCache, from, to, n, r.value);
  return r.value;
}

Real GenericRV::IntegralX_muToNxPDFByIntegration(Real from, Real to, Real mu, int16_t n) {
  ClampToBounds(from, to);
  if (from >= to) return 0;
  if (int16_t i = CacheFind(XMuToNCache, from, to, n, mu)) return XMuToNCache.Entry(i).Value;
  const bool moment = n != 0;
  const MassDetail detail = moment ? MassDetail::FarTails : MassDetail::Central;
  auto f = [this, n, mu](Real x) { return RepeatedPower(x - mu, n) * PDF(x); };
  const QuadratureResult r = IntegrateOverMass(*this, f, from, to, detail, moment, IntegralPrecision2);
  if (!r.converged)
    Warning(8, "CIntegralX_muToNxPDF(" + ShortRealToStr(from) + "," + ShortRealToStr(to) + "," + IntToStr(n) +
                   ") did not converge.");
  CacheAdd(XMuToNCache, from, to, n, r.value, mu);
  return r.value;
}

namespace {

// The indexes of the first and last values of a discrete distribution that
// lie in [from, to]; first > last when there are none.
template <class Rv>
void ValueRange(Rv& rv, Real from, Real to, int32_t& first, int32_t& last) {
  first = 1;
  while (first <= rv.NValues && rv.IthValue(first) < from) ++first;
  last = first - 1;
  while (last + 1 <= rv.NValues && rv.IthValue(last + 1) <= to) ++last;
}

}  // namespace

Real GenericRV::IntegralXToNxPDFBySum(Real from, Real to, int16_t n) {
  ClampToBounds(from, to);
  if (to < from) return 0;
  if (int16_t i = CacheFind(XToNCache, from, to, n)) return XToNCache.Entry(i).Value;
  int32_t fromI = 0;
  int32_t toI = 0;
  ValueRange(*this, from, to, fromI, toI);
  Real p = 0;
  Real s = 0;
  for (int32_t i = fromI; i <= toI; ++i) {
    Real v = IthValue(i);
    Real f = PDF(v);
    p += f;
    s += f * PowerOf(v, n);
  }
  if (p > 1 + ProbabilitySumTolerance) {
    Con().WriteLn("FromI, ToI, IthValue(FromI), IthValue(ToI) = " + IntToStr(fromI) + " " +
                  IntToStr(toI) + " " + RealToStr(IthValue(fromI)) + " " +
                  RealToStr(IthValue(toI)));
    Con().WriteLn(" gives total probability of " + FmtReal(p, 10, 7));
    Warning(8, "Incorrect probability sum in DIntegralXToNxPDF");
  }
  CacheAdd(XToNCache, from, to, n, s);
  return s;
}

Real GenericRV::IntegralX_muToNxPDFBySum(Real from, Real to, Real mu, int16_t n) {
  ClampToBounds(from, to);
  if (to < from) return 0;
  if (int16_t i = CacheFind(XMuToNCache, from, to, n, mu)) return XMuToNCache.Entry(i).Value;
  int32_t fromI = 0;
  int32_t toI = 0;
  ValueRange(*this, from, to, fromI, toI);
  Real s = 0;
  for (int32_t i = fromI; i <= toI; ++i) {
    Real v = IthValue(i);
    s += PDF(v) * PowerOf(v - mu, n);
  }
  CacheAdd(XMuToNCache, from, to, n, s, mu);
  return s;
}

}  // namespace kestrum
