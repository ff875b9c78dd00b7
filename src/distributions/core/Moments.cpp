// Moments, summaries and fit measures of the base object. Each routine picks
// its route from what the family supplies (ClosedForm). Several summaries use
// LastWarningCode as an error channel: they clear it, compute, and give 0
// when anything on the way warned.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "distributions/core/GenericRV.hpp"
#include "distributions/core/MassPoints.hpp"
#include "numerics/FastMath.hpp"
#include "numerics/FuncObj.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

Real RepeatedPower(Real x, int16_t n) {
  Real r = 1;
  for (int16_t i = 0; i < n; ++i) r *= x;
  return r;
}

// Observed proportions that fall short of 1 by no more than this sum to 1;
// the shortfall is rounding, not an unobserved tail.
constexpr Real ProportionSumTolerance = 1e-12L;

}  // namespace

// ---------------------------------------------------------------------------
// Raw and central moments

Real GenericRV::CDFIntegral(Real from, Real to, int16_t n) {
  if (from >= to) return 0;
  if (int16_t i = CacheFind(CDFIntegralCache, from, to, n)) return CDFIntegralCache.Entry(i).Value;
  const int16_t m = n;
  const int16_t k = static_cast<int16_t>(n - 1);
  auto integrate = [&](Real a, Real b, bool survival) {
    // m * x^k * G(x), G the survival function 1 - CDF when survival is set
    // and CDF otherwise; x^k by k repeated multiplications (1 for k <= 0).
    const QuadratureResult r = IntegrateOverMass(
        *this,
        [this, m, k, survival](Real x) {
          Real g = CDF(x);
          if (survival) g = 1 - g;
          return m * RepeatedPower(x, k) * g;
        },
        a, b, MassDetail::FarTails, true, IntegralPrecision2);
    if (!r.converged)
      Warning(8, "CDFIntegral(" + ShortRealToStr(a) + "," + ShortRealToStr(b) + "," + IntToStr(n) +
                     ") did not converge.");
    return r.value;
  };
  Real p = 0;
  Real neg = 0;
  if (from >= 0) {
    p = integrate(from, to, true);
  } else if (to <= 0) {
    neg = integrate(from, to, false);
  } else {
    p = integrate(0, to, true);
    neg = integrate(from, 0, false);
  }
  Real result = p - neg;
  CacheAdd(CDFIntegralCache, from, to, n, result);
  return result;
}

Real GenericRV::RawMoment(int16_t n) {
  const Real l = LowerBound;
  const Real u = UpperBound;
  if (Kind == RVKind::Discrete && HasClosedForm(Fn::PDF)) {
    Real s = 0;
    for (int32_t i = 1; i <= NValues; ++i) {
      Real v = IthValue(i);
      s += RepeatedPower(v, n) * PDF(v);
    }
    return s;
  }
  if (Kind == RVKind::Discrete && HasClosedForm(Fn::CDF)) {
    Real s = 0;
    Real previous = 0;
    for (int32_t i = 1; i <= NValues; ++i) {
      Real v = IthValue(i);
      Real c = CDF(v);
      s += RepeatedPower(v, n) * (c - previous);
      previous = c;
    }
    return s;
  }
  if (Kind == RVKind::Continuous && HasClosedForm(Fn::CDF) && !HasClosedForm(Fn::PDF)) {
    if (n == 0) return IntegralXToNxPDF(l, u, 0);
    Real s = CDFIntegral(l, u, n);
    if (l > 0) {
      s += PowerOf(l, n);
    } else if (u < 0) {
      s += PowerOf(u, n);
    }
    return s;
  }
  if (HasClosedForm(Fn::PDF)) return IntegralXToNxPDF(l, u, n);
  if (n == 1 && HasClosedForm(Fn::Mean)) return Mean();
  if (n == 2 && HasClosedForm(Fn::Mean) && HasClosedForm(Fn::Variance)) {
    Real m = Mean();
    return m * m + Variance();
  }
  Warning(11, "Unable to compute GenericRV.RawMoment " + IntToStr(n) + " for " + Description);
  EndRun(HaltExitCode);
}

Real GenericRV::CenMoment(int16_t n) {
  if (HasClosedForm(Fn::RawMoment)) {
    const Real m = Mean();
    Real s = 0;
    for (int16_t k = 0; k <= n; ++k) {
      Real term = BinomCoef(n, k) * RawMoment(static_cast<int16_t>(n - k)) * PowerOf(m, k);
      s += (k % 2 == 0) ? term : -term;
    }
    return s;
  }
  return IntegralX_muToNxPDF(LowerBound, UpperBound, Mean(), n);
}

Real GenericRV::ConditionalRawMoment(Real from, Real to, int16_t n) {
  Real d = CDF(to) - CDF(from);
  if (d == 0) return 0;
  return IntegralXToNxPDF(from, to, n) / d;
}

Real GenericRV::ConditionalCenMoment(Real from, Real to, int16_t n) {
  Real d = CDF(to) - CDF(from);
  if (d == 0) return 0;
  Real m = ConditionalRawMoment(from, to, 1);
  return IntegralX_muToNxPDF(from, to, m, n) / d;
}

// ---------------------------------------------------------------------------
// Location, spread and shape

Real GenericRV::Median() {
  LastWarningCode = 0;
  return InverseCDF(0.5L);
}

Real GenericRV::Mean() {
  LastWarningCode = 0;
  return RawMoment(1);
}

Real GenericRV::Variance() {
  LastWarningCode = 0;
  if (HasClosedForm(Fn::CenMoment)) return CenMoment(2);
  Real a = HasClosedForm(Fn::Mean) ? Mean() : RawMoment(1);
  return RawMoment(2) - a * a;
}

Real GenericRV::SD() {
  Real v = Variance();
  if (v >= 0) return std::sqrt(v);
  Warning(8, "Found negative variance of " + ShortRealToStr(v) + " when computing SD.");
  return 0;
}

Real GenericRV::CV() {
  Real m = Mean();
  if (m != 0) return SD() / m;
  Warning(6, "Cannot compute CV of distribution with mean = 0.");
  return 0;
}

Real GenericRV::SemiIQR() { return (InverseCDF(0.75L) - InverseCDF(0.25L)) / 2; }

Real GenericRV::SkewCubeRoot() {
  Real mu3;
  if (HasClosedForm(Fn::CenMoment)) {
    mu3 = CenMoment(3);
  } else if (HasClosedForm(Fn::Skewness)) {
    Real v = Variance();
    mu3 = Skewness() * v * std::sqrt(v);
  } else if (HasClosedForm(Fn::RawMoment)) {
    Real m1 = RawMoment(1);
    Real m2 = RawMoment(2);
    Real m3 = RawMoment(3);
    mu3 = m3 - 3 * m1 * m2 + 2 * m1 * m1 * m1;
  } else {
    mu3 = CenMoment(3);
  }
  if (LastWarningCode != 0) return 0;
  if (mu3 > 0) return PowerOf(mu3, 1.0L / 3.0L);
  if (mu3 < 0) return -PowerOf(-mu3, 1.0L / 3.0L);
  return 0;
}

Real GenericRV::Skewness() {
  LastWarningCode = 0;
  Real s = SD();
  if (LastWarningCode == 0 && s != 0) {
    Real r = SkewCubeRoot();
    if (LastWarningCode == 0) return (r * r * r) / (s * s * s);
  }
  return 0;
}

Real GenericRV::Kurtosis() {
  Real v = Variance();
  // CenMoment starts with Mean, which clears the warning code: a warning
  // of Variance is kept apart so that it is not lost.
  const int32_t varianceWarning = LastWarningCode;
  Real k = CenMoment(4);
  if (varianceWarning != 0 && LastWarningCode == 0) LastWarningCode = varianceWarning;
  if (LastWarningCode != 0) return 0;
  if (v != 0) return k / (v * v);
  Warning(8, "Cannot compute Kurtosis because variance is zero.");
  return 0;
}

Real GenericRV::MeanMedianSkew() {
  Real s = SD();
  if (s == 0) return 0;
  return (Mean() - Median()) / s;
}

Real GenericRV::PctileSkew(Real p) {
  Real a = Median();
  Real b = InverseCDF(p);
  Real d = InverseCDF(1 - p);
  if (b != d) return (b + d - 2 * a) / (b - d);
  Warning(6, "Tried to divide by zero in PctileSkew.");
  return 0;
}

Real GenericRV::Hazard(Real x) {
  LastWarningCode = 0;
  Real d = 1 - CDF(x);
  if (LastWarningCode != 0) return 0;
  if (d > 0) return PDF(x) / d;
  LastWarningCode = 9;
  return 0;
}

// ---------------------------------------------------------------------------
// Fit measures

Real GenericRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  // The densities are multiplied into a mantissa with its binary exponent
  // counted apart, so that the whole sum of logarithms costs one logarithm
  // instead of n. The mantissa is brought back to [0.5, 1) only when it
  // leaves [2^-15000, 2^15000] or when a density lies outside [2^-1000,
  // 2^1000]: between, no product can leave the normal range, and scaling by
  // a power of two changes no rounding, so the result is the one that
  // normalising after every product gives.
  constexpr Real MantissaLow = 0x1p-15000L;
  constexpr Real MantissaHigh = 0x1p+15000L;
  constexpr double DensityLow = 0x1p-1000;
  constexpr double DensityHigh = 0x1p+1000;
  Real mantissa = 1;
  long exponent = 0;
  int e = 0;
  for (int32_t i = 1; i <= n; ++i) {
    Real a = PDF(x[i]);
    if (a > DensityLow && a < DensityHigh) {
      mantissa *= a;
      if (!(mantissa > MantissaLow && mantissa < MantissaHigh)) {
        mantissa = std::frexp(mantissa, &e);
        exponent += e;
      }
      continue;
    }
    if (a < 0) RunAbort("Negative PDF obtained in LnLikelihood.");
    if (a == 0) {
      // Impossible observations cost more the farther outside the support
      // they lie, which steers a search back toward possible parameters.
      Real h = 1;
      if (x[i] < LowerBound) {
        h = (LowerBound - x[i] + 1) * 10;
      } else if (x[i] > UpperBound) {
        h = (x[i] - UpperBound + 1) * 10;
      }
      a = 1e-35L / h;
      if (a < SmallReal) a = SmallReal;
    }
    // The density is split into its own mantissa first: a subnormal one
    // keeps all its digits in the product.
    int ea = 0;
    int ep = 0;
    const Real ma = std::frexp(a, &ea);
    mantissa = std::frexp(std::frexp(mantissa, &e) * ma, &ep);
    exponent += e + ea + ep;
  }
  mantissa = std::frexp(mantissa, &e);
  exponent += e;
  return FastLog(mantissa) + static_cast<Real>(exponent) * Ln2;
}

namespace {

Real ClampedProbability(Real q) {
  if (q < 1e-6L) return 1e-6L;
  if (q > NearlyOne) return NearlyOne;
  return q;
}

// The yes/no measures with the probability of the first category given by
// prob(q), q the clamped CDF at the stimulus value.
template <class ProbOf>
Real YNLnLikelihoodOf(GenericRV& rv, int32_t n, const Real x[], const int16_t trials[],
                      const int16_t counts[], ProbOf prob) {
  Real s = 0;
  for (int32_t i = 1; i <= n; ++i) {
    Real q = prob(ClampedProbability(rv.CDF(x[i])));
    s += std::log(q) * (trials[i] - counts[i]) + std::log(1 - q) * counts[i];
  }
  return s;
}

template <class ProbOf>
Real YNChiSquareOf(GenericRV& rv, int32_t n, const Real x[], const int16_t trials[],
                   const int16_t counts[], ProbOf prob) {
  Real s = 0;
  for (int32_t i = 1; i <= n; ++i) {
    // A stimulus without trials carries no information (and would divide by
    // zero).
    if (trials[i] <= 0) continue;
    Real q = prob(ClampedProbability(rv.CDF(x[i])));
    Real observed = 1 - static_cast<Real>(counts[i]) / trials[i];
    Real d = q - observed;
    s += d * d * trials[i] / (q * (1 - q));
  }
  return s;
}

}  // namespace

Real GenericRV::YNLnLikelihood(int32_t n, const Real x[], const int16_t trials[],
                               const int16_t counts[]) {
  return YNLnLikelihoodOf(*this, n, x, trials, counts, [](Real q) { return q; });
}

Real GenericRV::YNChiSquare(int32_t n, const Real x[], const int16_t trials[],
                            const int16_t counts[]) {
  return YNChiSquareOf(*this, n, x, trials, counts, [](Real q) { return q; });
}

Real GenericRV::YNLnLikelihoodGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                                    const int16_t counts[]) {
  const Real g = 1.0L / m;
  return YNLnLikelihoodOf(*this, n, x, trials, counts, [g](Real q) { return g + q * (1 - g); });
}

Real GenericRV::YNChiSquareGuess(int16_t m, int32_t n, const Real x[], const int16_t trials[],
                                 const int16_t counts[]) {
  const Real g = 1.0L / m;
  return YNChiSquareOf(*this, n, x, trials, counts, [g](Real q) { return g + q * (1 - g); });
}

Real GenericRV::BinsChiSquare(int32_t n, const Real tops[], const Real props[]) {
  auto term = [](Real observed, Real expected) -> Real {
    if (expected > 0) return (observed - expected) * (observed - expected) / expected;
    if (observed > 0) return (observed * 1000) * (observed * 1000);
    return 0;
  };
  Real g = CDF(tops[0]);
  Real s = 0;
  Real t = 0;
  for (int32_t i = 1; i <= n; ++i) {
    t += props[i];
    Real c = CDF(tops[i]);
    s += term(props[i], c - g);
    g = c;
  }
  // A tail bin above the last edge only when the observed proportions leave
  // some mass unaccounted for.
  if (t < 1 - ProportionSumTolerance) s += term(1 - t, 1 - g);
  return s;
}

Real GenericRV::MomentFitError(int32_t n, const Real targets[]) {
  Real s = 0;
  for (int32_t i = 1; i <= n; ++i) {
    Real m;
    if (i == 1) {
      m = Mean();
    } else if (i == 2) {
      m = Variance();
    } else {
      m = CenMoment(static_cast<int16_t>(i));
    }
    Real d = m - targets[i];
    s += d * d;
  }
  return s;
}

Real GenericRV::PctileFitError(int32_t n, const Real x[], const Real p[]) {
  Real s = 0;
  for (int32_t i = 1; i <= n; ++i) {
    // Beyond the support, or where the distribution function is flat, the
    // misfit is measured on the value axis. A score beyond a bound is
    // measured the same way as one just inside it, so the misfit does not
    // jump when a bound moves past a score (a jump the search cannot cross).
    const bool outside = (x[i] < LowerBound && p[i] > 0) || (x[i] > UpperBound && p[i] < 1);
    const Real f = outside ? 0 : CDF(x[i]);
    if (outside || (f <= 1e-35L && p[i] > 1e-6L) || (f >= AlmostOne && p[i] < NearlyOne)) {
      const Real e = x[i] - InverseCDF(p[i]);
      s += 100 * e * e;
      continue;
    }
    const Real d = f - p[i];
    s += d * d;
  }
  return s;
}

// ---------------------------------------------------------------------------
// Plots

void GenericRV::PlotRange(Real& lo, Real& hi) {
  lo = InverseCDF(0.01L);
  hi = InverseCDF(0.99L);
  Real w = (hi - lo) * 0.1L;
  if (std::fabs(lo - LowerBound) < w) lo = LowerBound;
  if (std::fabs(UpperBound - hi) < w) hi = UpperBound;
}

void GenericRV::PlotFunction(FuncType ft, Real lo, Real hi) {
  if (hi <= lo) {
    Warning(4, "Upper bound fails to exceed lower bound.");
    return;
  }
  constexpr int Points = 60;
  constexpr int Rows = 16;
  constexpr int LabelWidth = 12;
  Real y[Points];
  for (int j = 0; j < Points; ++j) {
    Real x = lo + j * (hi - lo) / (Points - 1);
    if (j == Points - 1) x = hi;
    if (Kind == RVKind::Discrete && ft != static_cast<FuncType>(Fn::MGF)) x = NearestLegal(x);
    const Real arg[1] = {x};
    y[j] = ResultFromFuncType(ft, arg);
  }
  Real yMin = y[0];
  Real yMax = y[0];
  for (Real v : y) {
    yMin = std::min(yMin, v);
    yMax = std::max(yMax, v);
  }
  // Row of each point, 0 the bottom; equal values all go on one row.
  int row[Points];
  for (int j = 0; j < Points; ++j) {
    row[j] = (yMax > yMin)
                 ? static_cast<int>(std::lround((y[j] - yMin) / (yMax - yMin) * (Rows - 1)))
                 : 0;
  }
  const int topRow = (yMax > yMin) ? Rows - 1 : 0;
  for (int r = topRow; r >= 0; --r) {
    std::string label;
    if (r == topRow) {
      label = RealToStr(yMax);
    } else if (r == 0) {
      label = RealToStr(yMin);
    }
    std::string line = FmtText(label, LabelWidth) + " |";
    for (int j = 0; j < Points; ++j) line += (row[j] == r) ? '*' : ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    Con().WriteLn(line);
  }
  Con().WriteLn(std::string(LabelWidth + 1, ' ') + "+" + std::string(Points, '-'));
  // The two ends of the range under the first and last columns.
  std::string left = RealToStr(lo);
  std::string right = RealToStr(hi);
  std::string axis = std::string(LabelWidth + 2, ' ') + left;
  const std::size_t rightEnd = LabelWidth + 2 + Points;
  if (axis.size() + 1 + right.size() <= rightEnd) {
    axis += std::string(rightEnd - axis.size() - right.size(), ' ');
  } else {
    axis += ' ';
  }
  axis += right;
  Con().WriteLn(axis);
}

}  // namespace kestrum
