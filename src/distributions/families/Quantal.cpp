/*
 * Gives the waiting time to the Threshold-th event as a continuous family whose one formula of its
 * own is the distribution function, taken from a Poisson tail. The constructor describes the
 * parameter and sets the search settings; Init then stores the threshold and finds a finite upper
 * bound by evaluating CDF. The registered command handler checks its argument before it calls
 * Init.
 */
#include "distributions/families/Quantal.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Poisson.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

QuantalRV::QuantalRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&QuantalRV::Threshold>(1)};
  static constexpr ParmTable Table{"Quantal", "I", Rows, ReinitWith<&QuantalRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::CDF});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(2.1L, 1.0L, 200);
}

void QuantalRV::Init(int16_t threshold) {
  BeginInit();
  // A refused threshold returns before either threshold field or the bounds are assigned here, so
  // they keep their former values.
  if (threshold < 1) {
    Warning(4, "Tried to initialize Quantal distrib. with Threshold < 1");
    Con().WriteLn("Requested threshold was " + IntToStr(threshold));
    return;
  }
  Threshold = threshold;
  // CDF reads this field, so it must be set before the bound search below. For Threshold 3 it is
  // 2, and P(count > 2) is P(count >= 3).
  ThresholdMinusOne = static_cast<int16_t>(threshold - 1);
  LowerBound = 0;
  if (BuildDescriptions) Description = DescribeFamily("Quantal", {IntToStr(threshold)});
  Initialized = true;
  // Step out until the distribution function reaches 1 (1 - 1e-35 is 1 in
  // extended precision), then let the generic search find where it does.
  UpperBound = 10 * static_cast<Real>(threshold);
  while (CDF(UpperBound) < AlmostOne) UpperBound += 5;
  UpperBound = InverseCDFBySearch(AlmostOne);
}

Real QuantalRV::CDF(Real x) {
  // Written as a negation so that a NaN also gives 0.
  if (!(x > 0)) return 0;
  // Keeps an infinite mean out of the Poisson sum.
  if (std::isinf(x)) return 1;
  // P(Gamma(Threshold) <= x) = P(Poisson(x) >= Threshold), the small lower
  // tail summed directly rather than as 1 minus a sum near 1.
  return PoissonSumAbove(x, ThresholdMinusOne);
}

void QuantalUnitStart() {
  RegisterFamilyRow<QuantalRV>({.Name = "Quantal",
                                .NParms = 1,
                                .ParmNames = "Threshold",
                                .TypeCodes = "IUUUU",
                                .CountMessage = "Quantal distribution requires 1 parameter."},
                               [](QuantalRV& rv, const ParsedCommand& p) {
                                 // Tested before rounding, so 0.7 is refused whatever it would
                                 // round to; NaN fails too.
                                 if (!(ArgReal(p, 1) >= 1)) {
                                   Warning(4, "Quantal distribution requires a positive integer parameter.");
                                   return false;
                                 }
                                 rv.Init(ArgRounded(p, 1));
                                 return true;
                               });
}

}  // namespace kestrum
