#include "distributions/core/SearchRetrace.hpp"

#include <cmath>

namespace kestrum {

Real RetraceInverseCDFBySearch(GenericRV& rv, Real p, const SearchBand& band) {
  if (!band.Valid || !(band.Lo < band.Hi)) return rv.InverseCDFBySearch(p);
  const Real fBelow = rv.CDF(band.Lo);
  const Real fAbove = rv.CDF(band.Hi);
  if (!(fBelow < p) || !(fAbove > p || (p == 1 && fAbove == 1))) return rv.InverseCDFBySearch(p);
  const auto nearStep = [&band](Real x) {
    for (const Real s : band.Steps)
      if (s != 0 && std::fabs(x - s) <= band.StepWidth * std::fabs(s)) return true;
    return false;
  };
  // The distribution function as far as the search can tell: below the band
  // it is below p (fBelow stands for it), above the band above p, or 1 when
  // p is (fAbove).
  const auto cdf = [&](Real x) {
    if (!nearStep(x)) {
      if (x <= band.Lo) return fBelow;
      if (x >= band.Hi) return fAbove;
    }
    return rv.CDF(x);
  };

  // The search's steps, as InverseCDFBySearch takes them.
  constexpr int MaxBracketSteps = 10000;
  constexpr int MaxBisections = 10000;
  constexpr Real NearZero = 1e-6L;
  Real belowX = rv.LowerBound;
  Real fLo = cdf(belowX);
  if (p < fLo) return rv.InverseCDFBySearch(p);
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
      f = cdf(x);
      if (p > f) {
        belowX = x;
        fLo = f;
      }
    }
  }
  Real aboveX = rv.UpperBound;
  Real fHi = cdf(aboveX);
  if (p > fHi) return rv.InverseCDFBySearch(p);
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
      f = cdf(x);
      if (p < f) {
        aboveX = x;
        fHi = f;
      }
    }
  }
  for (int k = 0; aboveX - belowX > rv.InversePrecisionX && k <= MaxBisections;) {
    ++k;
    const Real m = (aboveX + belowX) / 2;
    const Real fm = cdf(m);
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
  // A search that does not converge warns: let it.
  if (aboveX - belowX > rv.InversePrecisionX) return rv.InverseCDFBySearch(p);
  if (fLo == p) return belowX;
  if (fHi == p) return aboveX;
  return (aboveX + belowX) / 2;
}

SearchBand NewtonQuantileBand(GenericRV& rv, Real p, Real start) {
  if (!(p > 0 && p < 1)) return {};
  if (p <= 0.5L) {
    const Real lnP = std::log(p);
    return search_detail::NewtonBandInLog(
        [&](Real x, Real& g, Real& slope) {
          const Real f = rv.CDF(x);
          if (!(f >= 0)) return false;
          g = std::log(f) - lnP;
          slope = x * rv.PDF(x) / f;
          return true;
        },
        start);
  }
  // 1 - p is exact for p in (1/2, 1).
  const Real lnQ = std::log(1 - p);
  return search_detail::NewtonBandInLog(
      [&](Real x, Real& g, Real& slope) {
        const Real s = 1 - rv.CDF(x);
        if (!(s >= 0)) return false;
        g = lnQ - std::log(s);
        slope = x * rv.PDF(x) / s;
        return true;
      },
      start);
}

}  // namespace kestrum
