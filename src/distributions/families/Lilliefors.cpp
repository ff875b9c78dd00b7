/*
 * Computes the distribution function of a normality test statistic from one fitted exponential in
 * the distance and the sample size. CDF is the only function declared in closed form here, and it
 * depends on nothing but SampleSize.
 */
#include "distributions/families/Lilliefors.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LillieforsRV::LillieforsRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&LillieforsRV::SampleSize>(1)};
  static constexpr ParmTable Table{"Lilliefors", "I", Rows, ReinitWith<&LillieforsRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::CDF});
  SetPrecisions(1e-8L, 1e-8L, 1e-8L);
  SetSearch(1, 1);
}

void LillieforsRV::Init(int16_t sampleSize) {
  BeginInit();
  // A refused size returns before SampleSize is written, so the previous one stays.
  if (sampleSize < 5) return RefuseParms("Tried to initialize Lilliefors distribution with SampleSize < 5.");
  SampleSize = sampleSize;
  LowerBound = 0;
  UpperBound = 1;
  AcceptParms({static_cast<Real>(sampleSize)});
}

Real LillieforsRV::CDF(Real d) {
  Real m = SampleSize;
  if (SampleSize > 100) {
    // The fit is used up to m = 100; a larger sample stretches d instead, so 400 observations
    // multiply it by 4^0.49, about 1.97.
    d *= PowerOf(SampleSize / 100.0L, 0.49L);
    m = 100;
  }
  const Real mShift = m + 2.78019L;
  const Real p = std::exp(-7.01256L * d * d * mShift + 2.99587L * d * std::sqrt(mShift) - 0.122119L +
                          0.974598L / std::sqrt(m) + 1.67997L / m);
  // For small d the fitted tail can exceed 1: at d = 0 with 5 observations it is about 1.92, and
  // the answer is held at 0.
  return p <= 1 ? 1 - p : 0;
}

void LillieforsUnitStart() {
  RegisterFamilyRow<LillieforsRV>(
      {"Lilliefors", 1, "SampleSize", "IUUUU", "Lilliefors distribution requires 1 parameters."},
      InitWithArgs<&LillieforsRV::Init>);
}

}  // namespace kestrum
