/*
 * Implements the uniform distribution and its fits, and owns the shared uniform on [0, 1] that
 * StandardUniform points to. The fits first take a range from the data with ObservedRange and pass
 * it to Init. The maximum likelihood fit stops there, while the others hand over to the generic
 * fit of the base class. Init also keeps Span, which the density, probabilities, quantiles and
 * draws rely on.
 */
#include "distributions/families/Uniform.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
std::unique_ptr<UniformRV> standardUniformObject;

// x^n by repeated multiplication; 1 for n <= 0.
Real RepeatedPower(Real x, int n) {
  Real r = 1;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}
}  // namespace

// Null until UniformUnitStart has run. It does not own the object, so callers must not delete it.
UniformRV* StandardUniform = nullptr;

UniformRV::UniformRV() {
  static constexpr ParmRow Rows[] = {Plain<&UniformRV::Min>(), AboveParm<&UniformRV::Max>(1)};
  static constexpr ParmTable Table{"Uniform", "RR", Rows, ReinitWith<&UniformRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::Random,
                                          Fn::ConditionalRawMoment});
  SetPrecisions(1e-20L, 1e-20L, 1e-10L);
}

void UniformRV::Init(Real min, Real max) {
  BeginInit();
  if (min >= max) {
    Warning(4, "Trying to initialize Uniform distrib. with Min(" + ShortRealToStr(min) + ") >= Max(" + ShortRealToStr(max) +
                   ")");
    return;
  }
  Min = min;
  Max = max;
  Span = max - min;
  LowerBound = min;
  UpperBound = max;
  AcceptParms({min, max});
}

Real UniformRV::PDF(Real x) {
  // Both ends count as inside, so a data value equal to Min or Max still has a positive density.
  if (x < Min || x > Max) return 0;
  return 1 / Span;
}

Real UniformRV::CDF(Real x) {
  if (x <= Min) return 0;
  if (x >= Max) return 1;
  return (x - Min) / Span;
}

Real UniformRV::InverseCDF(Real p) { return Min + p * Span; }

Real UniformRV::Random() { return Min + Span * CurrentRNG->RealRNG(); }

Real UniformRV::RawMoment(int16_t k) {
  if (k == 0) return 1;
  // The integral of x^k over the range, divided by Span; on [0, 1] with k = 2 this is 1/3.
  return (RepeatedPower(Max, k + 1) - RepeatedPower(Min, k + 1)) / (Span * (k + 1));
}

// Restricting a uniform to [a, b] leaves a uniform, so Min and Max play no part. The caller must
// pass a < b, both within the support, as nothing is clipped here.
Real UniformRV::ConditionalRawMoment(Real a, Real b, int16_t k) {
  if (k == 0) return 1;
  return (RepeatedPower(b, k + 1) - RepeatedPower(a, k + 1)) / ((b - a) * (k + 1));
}

namespace {
// Fraction of the observed range added at each end before a search.
constexpr Real SearchWidening = 0.1L;

// A position past the end reads as a blank, so a short or empty control string leaves that end
// free in ObservedRange.
char UpperLetter(const std::string& codes, std::size_t i) {
  if (i >= codes.size()) return ' ';
  const char c = codes[i];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A real in scientific notation, as the observed-range line writes it.
std::string Scientific(Real x) {
  char buf[64];
  // The L in the format requires Real to be long double; the two must change together.
  std::snprintf(buf, sizeof buf, "%.14LE", x);
  return buf;
}
}  // namespace

void UniformRV::ObservedRange(const Real values[], int32_t first, int32_t last, const std::string& fitControl,
                              Real fraction) {
  if (first <= last) {
    ObsMin = values[first];
    ObsMax = values[first];
    for (int32_t i = first + 1; i <= last; ++i) {
      if (values[i] < ObsMin) ObsMin = values[i];
      if (values[i] > ObsMax) ObsMax = values[i];
    }
  } else {
    // No data: the current parameters are the only range there is.
    ObsMin = Min;
    ObsMax = Max;
  }
  // This small margin keeps the range from having zero width when the data values are all equal,
  // which Init would refuse.
  ObsMin -= 1e-6L;
  ObsMax += 1e-6L;
  ObsMin -= (ObsMax - ObsMin) * fraction;
  // The lower end has already moved, so this range is the wider one: data from 0 to 10 with
  // fraction 0.1 give about -1 and 11.1.
  ObsMax += (ObsMax - ObsMin) * fraction;
  switch (UpperLetter(fitControl, 0)) {
    case 'F': ObsMin = Min; break;
    // Rounds outward, so 2.3 becomes 2 here and an upper end of 7.2 becomes 8.
    case 'I': ObsMin = std::round(ObsMin - 0.5L); break;
    default: break;
  }
  switch (UpperLetter(fitControl, 1)) {
    case 'F': ObsMax = Max; break;
    case 'I': ObsMax = std::round(ObsMax + 0.5L); break;
    default: break;
  }
  // On a line of its own, also after a line left open by the caller.
  if (Con().CursorColumn() != 1) Con().WriteLn();
  Con().WriteLn("Observed min and max = " + Scientific(ObsMin) + " " + Scientific(ObsMax));
}

void UniformRV::PctileFit(int32_t n, const Real x[], const Real p[], const std::string& fitControl) {
  // The data start at index 1. With both ends free, the widening puts the points strictly inside
  // the range, where CDF is neither 0 nor 1.
  ObservedRange(x, 1, n, fitControl, SearchWidening);
  Init(ObsMin, ObsMax);
  GenericRV::PctileFit(n, x, p, fitControl);
}

void UniformRV::ChiSqFit(int32_t n, const Real tops[], const Real props[], const std::string& fitControl) {
  // The bin edges, the lower edge of the first bin included.
  ObservedRange(tops, 0, n, fitControl, SearchWidening);
  Init(ObsMin, ObsMax);
  GenericRV::ChiSqFit(n, tops, props, fitControl);
}

void UniformRV::MLFit(int32_t n, const Real x[], const std::string& fitControl) {
  // The likelihood is largest for the narrowest range that holds the data.
  ObservedRange(x, 1, n, fitControl, 0);
  Init(ObsMin, ObsMax);
  // Taken after Init, so that the error belongs to the fitted range and not to the earlier one.
  LastFitError = -LnLikelihood(n, x);
  LastConvergenceMessage = "Matched sample min and max.";
}

void UniformRV::YNMLFit(int32_t n, const Real x[], const int16_t trials[], const int16_t counts[],
                        const std::string& fitControl) {
  ObservedRange(x, 1, n, fitControl, SearchWidening);
  Init(ObsMin, ObsMax);
  GenericRV::YNMLFit(n, x, trials, counts, fitControl);
}

void UniformRV::YNChiSqFit(int32_t n, const Real x[], const int16_t trials[], const int16_t counts[],
                           const std::string& fitControl) {
  ObservedRange(x, 1, n, fitControl, SearchWidening);
  Init(ObsMin, ObsMax);
  GenericRV::YNChiSqFit(n, x, trials, counts, fitControl);
}

void UniformUnitStart() {
  RegisterFamilyRow<UniformRV>(
      {"Uniform", 2, "Min,Max", "RRUUU", "Uniform distribution requires 2 parameters.", true},
      InitWithArgs<&UniformRV::Init>);
  standardUniformObject = std::make_unique<UniformRV>();
  standardUniformObject->Init(0, 1);
  // Set last, once the object holds its range. Running this function again would destroy the
  // former object, so copies of the old pointer must not be kept across it.
  StandardUniform = standardUniformObject.get();
}

}  // namespace kestrum
