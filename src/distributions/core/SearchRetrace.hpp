// The generic quantile search retraced. InverseCDFBySearch brackets and
// bisects with the distribution function at every step (a hundred or more
// evaluations for a tail quantile); a family whose Init places its bounds by
// that search at each evaluation of a fit can instead find a narrow band
// around the quantile (a closed form, or a few Newton steps) and let
// RetraceInverseCDFBySearch repeat the search's own steps: a point below the
// band has a distribution function below p, a point above it one above p
// (or equal to p when p is 1 and the function is 1 from there on), and only
// points inside the band, or near a point where the family's formula
// switches between two forms, are evaluated. The result is the search's, to
// the bit, and every path on which the search would warn runs the search
// itself, so its warnings are unchanged too.
#pragma once
#include <array>
#include <cmath>
#include <limits>

#include "distributions/core/GenericRV.hpp"
#include "numerics/FastMath.hpp"

namespace kestrum {

struct SearchBand {
  Real Lo = 0;  // CDF(Lo) < p is expected (and checked)
  Real Hi = 0;  // CDF(Hi) > p, or CDF(Hi) = p = 1 (checked)
  // Points where the family's distribution function may step (a switch
  // between two approximations): within Width times their size of them the
  // search's points are evaluated, since a step there can cross p on the
  // wrong side of the band. Unused entries are 0.
  std::array<Real, 2> Steps{};
  Real StepWidth = 0;
  bool Valid = false;  // false: no band was found; the search runs itself
};

// The distribution function as far as a search for p can tell from a band
// (built with p): below the band a value below p (the function's at Lo),
// above it a value above p, or 1 when p is 1 (the function's at Hi), and the
// function itself inside the band and near its steps. Usable is false when
// the band fails its check; then the caller must evaluate the function.
class BandedCDF {
 public:
  BandedCDF(GenericRV& rv, Real p, const SearchBand& band);
  // The same with the function's values at the band's ends already known.
  BandedCDF(GenericRV& rv, Real p, const SearchBand& band, Real atLo, Real atHi);
  bool Usable() const { return ok_; }
  Real operator()(Real x) const;
  // The values it gives below and above the band.
  Real Below() const { return below_; }
  Real Above() const { return above_; }
  // How many successive doublings of x > 0 (at most limit) stay below the
  // band and off its steps, and how many halvings stay above it, its steps
  // and min: the searches' bracketing steps there need no evaluation.
  int FreeDoublings(Real x, int limit) const;
  int FreeHalvings(Real x, Real min, int limit) const;

 private:
  GenericRV& rv_;
  SearchBand band_;
  Real below_ = 0;
  Real above_ = 0;
  bool ok_ = false;
};

// The point rv.InverseCDFBySearch(p) returns, with the same warnings, for a
// distribution function that is non-decreasing (apart from the steps the
// band names) and no more than 1. A band that fails its check falls back on
// the search.
Real RetraceInverseCDFBySearch(GenericRV& rv, Real p, const SearchBand& band);
// The same from a band already checked (built for the same rv and p).
Real RetraceInverseCDFBySearch(GenericRV& rv, Real p, const BandedCDF& cdf);

// A band around the point x > 0 where a continuous distribution on the
// positive half-line with closed-form CDF and PDF reaches p (0 < p < 1), by
// safeguarded Newton steps in ln x on ln F (p <= 1/2) or ln(1 - F) from
// start; its width follows rv's value tolerance. Valid is false when the
// steps do not settle within their budget.
SearchBand NewtonQuantileBand(GenericRV& rv, Real p, Real start);

namespace search_detail {
// Safeguarded Newton steps in u = ln x on an increasing g(u), from start;
// the band around its root. value(x, g, slope) sets g and dg/du at x (g may
// be an infinity where the function underflows) and returns false when they
// are unusable. The band's half-width is resolution (the search's value
// tolerance) over 4, so that few of the search's points fall inside it, but
// wide enough that g changes across it by 1e4 times rounding (the change
// of g that one rounding of the distribution function makes), so that
// roundings cannot turn the function over outside it; at least 1e-15 and at
// most 1e-2 of the root. The steps end once one is below a tenth of that in
// ln x.
template <class G>
SearchBand NewtonBandInLog(G&& value, Real start, Real resolution, Real rounding) {
  constexpr int MaxSteps = 80;
  constexpr Real Inf = std::numeric_limits<Real>::infinity();
  const auto halfWidth = [resolution, rounding](Real x, Real slope) {
    Real w = resolution / (4 * x);
    const Real floor = slope > 0 ? 1e4L * rounding / slope : 1e-2L;
    if (w < floor) w = floor;
    if (w < 1e-15L) w = 1e-15L;
    return w > 1e-2L ? 1e-2L : w;
  };
  const auto bandAt = [](Real x, Real w) {
    SearchBand band;
    band.Lo = x * (1 - w);
    band.Hi = x * (1 + w);
    band.Valid = band.Lo > 0 && band.Hi < Inf;
    return band;
  };
  if (!(start > 0 && start < Inf)) return {};
  Real u = FastLog(start);
  Real uLo = -Inf;  // g < 0 there
  Real uHi = Inf;   // g > 0 there
  Real reach = 1;   // step out while only one side is known
  for (int k = 0; k < MaxSteps; ++k) {
    const Real x = FastExp(u);
    Real g = 0;
    Real slope = 0;
    if (!value(x, g, slope) || std::isnan(g)) return {};
    const Real w = halfWidth(x, slope);
    if (g == 0) return bandAt(x, w);
    if (g < 0) uLo = u; else uHi = u;
    Real next = std::isfinite(g) && slope > 0 ? u - g / slope : std::numeric_limits<Real>::quiet_NaN();
    if (!(next > uLo && next < uHi)) {
      if (std::isfinite(uLo) && std::isfinite(uHi)) {
        next = uLo + (uHi - uLo) / 2;
      } else {
        next = std::isfinite(uLo) ? uLo + reach : uHi - reach;
        reach *= 2;
      }
    }
    if (std::fabs(next - u) < w / 10) return bandAt(FastExp(next), w);
    u = next;
  }
  return {};
}
}  // namespace search_detail

}  // namespace kestrum
