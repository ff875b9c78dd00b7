/*
 * Approximates Geary's ratio by shifting and scaling StandardNormal, so both the distribution
 * function and the quantile are closed expressions around one shared normal object. That object
 * must exist before Init, which already calls the quantile.
 */
#include "distributions/families/Geary.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "distributions/families/Normal.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
constexpr Real GearyMean = 0.7979L;
constexpr Real GearySD1 = 0.2123L;  // standard deviation for one observation
}  // namespace

GearyRV::GearyRV() {
  static constexpr ParmRow Rows[] = {LowerBounded<&GearyRV::SampleSize>(1)};
  static constexpr ParmTable Table{"Geary", "I", Rows, ReinitWith<&GearyRV::Init>};
  SetUpFamily(Table, RVKind::Continuous, {Fn::CDF, Fn::InverseCDF});
  SetSearch(1, 1);
}

void GearyRV::Init(int16_t sampleSize) {
  BeginInit();
  if (sampleSize < 1) return RefuseParms("Tried to initialize Geary distribution with sample size < 1.");
  SampleSize = sampleSize;
  // Must precede the UpperBound line, since InverseCDF divides by SqrtN and would otherwise use
  // the previous sample size.
  SqrtN = std::sqrt(static_cast<Real>(sampleSize));
  LowerBound = 0;
  UpperBound = InverseCDF(1 - 1e-35L);
  AcceptParms({static_cast<Real>(sampleSize)});
}

Real GearyRV::CDF(Real a) { return StandardNormal->CDF((a - GearyMean) * SqrtN / GearySD1); }

Real GearyRV::InverseCDF(Real p) { return GearyMean + GearySD1 * StandardNormal->InverseCDF(p) / SqrtN; }

void GearyUnitStart() {
  RegisterFamilyRow<GearyRV>({"Geary", 1, "SampleSize", "IUUUU", "Geary distribution requires 1 parameter."},
                             InitWithArgs<&GearyRV::Init>);
}

}  // namespace kestrum
