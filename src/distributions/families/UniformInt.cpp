/*
 * Gives equal probability to each whole number from Low to High and registers the family under the
 * name UniformInt. Init must accept a range first: it stores the limits, NValues and Prob, which
 * the density, distribution function, moments and random draws then read without recomputing.
 * Values outside the range or between integers have density 0.
 */
#include "distributions/families/UniformInt.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "random/RNG.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

UniformIntRV::UniformIntRV() {
  static constexpr ParmRow Rows[] = {Plain<&UniformIntRV::Low>(), AboveParm<&UniformIntRV::High>(1)};
  static constexpr ParmTable Table{"UniformInt", "II", Rows, ReinitWith<&UniformIntRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::CDF, Fn::Mean, Fn::RawMoment, Fn::Random});
  SetSearch(1.0L, 1.0L);
}

void UniformIntRV::Init(int16_t low, int16_t high) {
  BeginInit();
  // An empty range has no values to share the probability.
  if (high < low) return RefuseParms("Tried to initialize UniformInt with High<Low.");
  Low = low;
  High = high;
  LowerBound = low;
  if (BuildDescriptions) Description = DescribeFamily("UniformInt", {IntToStr(low), IntToStr(high)});
  UpperBound = high;
  // Widened before subtracting, since the full 16-bit range holds 65536 values, too many for
  // int16_t.
  NValues = int32_t{high} - int32_t{low} + 1;
  Prob = 1 / static_cast<Real>(NValues);
  Initialized = true;
}

bool UniformIntRV::LegalValue(Real x) {
  const Real r = std::round(x);
  return x == r && Low <= r && r <= High;
}

Real UniformIntRV::NearestLegal(Real x) {
  const Real r = std::round(x);
  // Negated so that a NaN, which fails every comparison, also ends at Low.
  if (!(r >= Low)) return Low;
  if (r > High) return High;
  return r;
}

// Counts from 1, so i = 1 gives Low; i is not checked against NValues.
Real UniformIntRV::IthValue(int32_t i) { return static_cast<Real>(Low) + i - 1; }

Real UniformIntRV::Random() {
  const Real u = CurrentRNG->RealRNG();
  const Real a = std::trunc(u / Prob);
  // With 1..6, u = 0.55 gives 3.3, cut to 3, hence 4. A quotient that reaches NValues falls
  // through to High.
  if (a < NValues) return Low + a;
  return High;
}

Real UniformIntRV::PDF(Real x) { return LegalValue(x) ? Prob : 0; }

Real UniformIntRV::CDF(Real x) {
  // The integer part, not the nearest integer: CDF(2.9) counts the values up to 2.
  const Real k = std::floor(x);
  if (!(k >= Low)) return 0;
  if (k < High) return (k - Low + 1) * Prob;
  return 1;
}

Real UniformIntRV::RawMoment(int16_t k) {
  // The zeroth moment is the total probability.
  if (k == 0) return 1;
  Real s = 0;
  // A 32-bit counter, because an int16_t could never pass High = 32767 to end the loop.
  for (int32_t v = Low; v <= High; ++v) {
    Real power;
    if (k > 0) {
      power = v;
      for (int16_t j = 2; j <= k; ++j) power *= v;
    } else {
      power = PowerOf(v, k);
    }
    s += power * Prob;
  }
  return s;
}

Real UniformIntRV::Mean() { return (static_cast<Real>(Low) + High) / 2; }

void UniformIntUnitStart() {
  RegisterFamilyRow<UniformIntRV>({.Name = "UniformInt",
                                   .NParms = 2,
                                   .ParmNames = "Low,High",
                                   .TypeCodes = "IIUUU",
                                   .CountMessage = "UniformInt distribution requires 2 parameters."},
                                  [](UniformIntRV& rv, const ParsedCommand& p) {
                                    // Both arguments are rounded to integers before Init tests
                                    // their order.
                                    rv.Init(ArgRounded(p, 1), ArgRounded(p, 2));
                                  });
}

}  // namespace kestrum
