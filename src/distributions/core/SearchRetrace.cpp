/*
 * Repeats a quantile search while answering most of its CDF evaluations with two known values.
 * NewtonQuantileBand can supply an interval around the quantile, BandedCDF checks it and answers
 * for points outside it, and RetraceInverseCDFBySearch doubles, halves and bisects on those
 * answers. Only comparisons with p steer the steps, so a value on the correct side of p leaves the
 * path unchanged.
 */
#include "distributions/core/SearchRetrace.hpp"

#include <algorithm>
#include <cmath>

namespace kestrum {

BandedCDF::BandedCDF(GenericRV& rv, Real p, const SearchBand& band) : rv_(rv), band_(band) {
  if (!band.Valid || !(band.Lo < band.Hi)) return;
  below_ = rv.CDF(band.Lo);
  above_ = rv.CDF(band.Hi);
  // Nothing exceeds a CDF of 1, so for p = 1 equality at the upper end has to be accepted.
  ok_ = below_ < p && (above_ > p || (p == 1 && above_ == 1));
}

BandedCDF::BandedCDF(GenericRV& rv, Real p, const SearchBand& band, Real atLo, Real atHi)
    : rv_(rv), band_(band), below_(atLo), above_(atHi) {
  ok_ = band.Valid && band.Lo < band.Hi && below_ < p && (above_ > p || (p == 1 && above_ == 1));
}

Real BandedCDF::operator()(Real x) const {
  bool nearStep = false;
  for (const Real s : band_.Steps)
    if (s != 0 && std::fabs(x - s) <= band_.StepWidth * std::fabs(s)) nearStep = true;
  if (!nearStep) {
    if (x <= band_.Lo) return below_;
    if (x >= band_.Hi) return above_;
  }
  return rv_.CDF(x);
}

// Steps are kept clear of by a hair more than their width, so that no
// rounding of |x - s| can put a point skipped here inside a step.
int BandedCDF::FreeDoublings(Real x, int limit) const {
  // With Lo = 100, no steps and x = 3, the binary exponents 6 and 1 give a first guess of 5
  // doublings; 96 fits and 192 does not, so 5 is returned. The two loops correct a guess that is
  // off.
  Real top = band_.Lo;
  for (const Real s : band_.Steps) {
    if (s == 0) continue;
    const Real w = band_.StepWidth * std::fabs(s);
    // Steps wholly below x are ignored, because doubling only moves away from them.
    if (s + w >= x) top = std::min(top, (s - w) - 1e-15L * std::fabs(s));
  }
  if (!(x > 0 && 2 * x <= top)) return 0;
  int j = std::ilogb(top) - std::ilogb(x);
  if (j > limit) j = limit;
  while (j > 0 && std::ldexp(x, j) > top) --j;
  while (j < limit && std::ldexp(x, j + 1) <= top) ++j;
  return j;
}

int BandedCDF::FreeHalvings(Real x, Real min, int limit) const {
  // The mirror case: from x = 1000 down to a bottom of 100 the guess is 3, since 125 is still
  // allowed and 62.5 is not.
  Real bottom = std::max(band_.Hi, min);
  for (const Real s : band_.Steps) {
    if (s == 0) continue;
    const Real w = band_.StepWidth * std::fabs(s);
    if (s - w <= x) bottom = std::max(bottom, (s + w) + 1e-15L * std::fabs(s));
  }
  if (!(x > 0 && bottom > 0 && x / 2 >= bottom)) return 0;
  int j = std::ilogb(x) - std::ilogb(bottom);
  if (j > limit) j = limit;
  while (j > 0 && std::ldexp(x, -j) < bottom) --j;
  while (j < limit && std::ldexp(x, -(j + 1)) >= bottom) ++j;
  return j;
}

Real RetraceInverseCDFBySearch(GenericRV& rv, Real p, const SearchBand& band) {
  return RetraceInverseCDFBySearch(rv, p, BandedCDF(rv, p, band));
}

Real RetraceInverseCDFBySearch(GenericRV& rv, Real p, const BandedCDF& cdf) {
  if (!cdf.Usable()) return rv.InverseCDFBySearch(p);

  // The search's steps, as InverseCDFBySearch takes them.
  constexpr int MaxBracketSteps = 10000;
  // The limits and NearZero have to equal the search's own, or the two would take different paths.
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
        // Doublings that stay below the band are taken at once.
        const int j = cdf.FreeDoublings(x, MaxBracketSteps - k);
        if (j > 0) {
          x = std::ldexp(x, j);
          belowX = x;
          fLo = f = cdf.Below();
          // The loop's own ++k counts the last doubling, so j doublings use up j of the allowed
          // steps.
          k += j - 1;
          continue;
        }
        x = 2 * x;
      } else if (x < 0) {
        // Halving would never reach zero, so a point closer than NearZero snaps to 0, and the next
        // step crosses to the positive side.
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
        // Halvings that stay above the band (and NearZero) likewise.
        const int j = cdf.FreeHalvings(x, NearZero, MaxBracketSteps - k);
        if (j > 0) {
          x = std::ldexp(x, -j);
          aboveX = x;
          fHi = f = cdf.Above();
          k += j - 1;
          continue;
        }
        x = (x / 2 < NearZero) ? 0 : x / 2;
      } else if (x < 0) {
        x = 2 * x;
      } else {
        x = -NearZero;
      }
      f = cdf(x);
      // The point that ends the loop is not stored, so aboveX stays at the last point whose value
      // exceeded p.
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
      // An exact hit closes the bracket to zero width, which ends the loop and makes the return
      // below give m.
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
  // The logarithms need p strictly between 0 and 1; a NaN fails this test too and gives an invalid
  // band.
  if (!(p > 0 && p < 1)) return {};
  if (p <= 0.5L) {
    const Real lnP = FastLog(p);
    return search_detail::NewtonBandInLog(
        [&](Real x, Real& g, Real& slope) {
          const Real f = rv.CDF(x);
          // This rejects NaN but lets 0 through: g then becomes minus infinity, which the Newton
          // steps treat as a point below the root.
          if (!(f >= 0)) return false;
          g = FastLog(f) - lnP;
          slope = x * rv.PDF(x) / f;
          return true;
        },
        start, rv.InversePrecisionX, 0x1p-63L);
  }
  // 1 - p is exact for p in (1/2, 1).
  const Real lnQ = FastLog(1 - p);
  // In the upper half the tail 1 - F is matched instead. The difference is taken the other way
  // round so that g still increases with x. A rounding of F weighs more in a small tail, hence the
  // division by 1 - p: a factor of 1000 at p = 0.999.
  return search_detail::NewtonBandInLog(
      [&](Real x, Real& g, Real& slope) {
        const Real s = 1 - rv.CDF(x);
        if (!(s >= 0)) return false;
        g = lnQ - FastLog(s);
        slope = x * rv.PDF(x) / s;
        return true;
      },
      start, rv.InversePrecisionX, 0x1p-64L / (1 - p));
}

}  // namespace kestrum
