#include "distributions/families/Geometric.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/core/FamilySupport.hpp"
#include "distributions/core/LnDensity.hpp"
#include "distributions/families/FamilyUnits.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {
// The enumeration ends at the first trial less probable than this.
constexpr Real NegligibleProbability = 1e-35L;
constexpr Real MaxExactCount = 1152921504606846976.0L;  // 2^60
}  // namespace

GeometricRV::GeometricRV() {
  static constexpr ParmRow Rows[] = {Bounded<&GeometricRV::P>(0, 1)};
  static constexpr ParmTable Table{"Geometric", "R", Rows, ReinitWith<&GeometricRV::Init>};
  SetUpFamily(Table, RVKind::Discrete, {Fn::PDF, Fn::Mean, Fn::LnLikelihood});
}

void GeometricRV::Init(Real p) {
  BeginInit();
  if (!(p >= 0 && p <= 1)) return RefuseParms("Tried to initialize Geometric with P<0 or P>1.");
  // Without successes there is no first one: no distribution, an infinite
  // mean and no end to the enumeration.
  if (p == 0) return RefuseParms("Tried to initialize Geometric with P=0.");
  P = p;
  Q = 1 - p;
  lnQ_ = Q > 0 ? std::log1p(-p) : 0;
  lnP_ = std::log(p);
  if (BuildDescriptions) Description = DescribeFamily("Geometric", {RealToStr(p)});
  LowerBound = 1;

  // The upper bound k is the first trial with P Q^(k-1) < 1e-35. It is
  // found from the logarithms and then checked against the probabilities
  // themselves, so that a small P costs no more than a large one.
  Real k;
  if (Q == 0) {
    k = 2;  // trial 1 has probability 1, trial 2 none
  } else if (P < NegligibleProbability) {
    k = 1;
  } else {
    k = 1 + std::ceil(std::log(NegligibleProbability / P) / lnQ_);
    if (!(k >= 1)) k = 1;
    // Beyond 2^60 neighbouring counts are no longer distinct reals, and the
    // estimate stands.
    if (k < MaxExactCount) {
      while (k > 1 && Term(k - 1) < NegligibleProbability) k -= 1;
      while (!(Term(k) < NegligibleProbability)) k += 1;
    }
  }
  UpperBound = k;
  // Counts beyond the 32-bit range are held at its end.
  NValues = RoundToInt32(k - LowerBound + 1);
  Initialized = true;
}

Real GeometricRV::Term(Real x) const {
  if (Q == 0) return x == 1 ? P : 0;
  return P * std::exp((x - 1) * lnQ_);
}

// Integrality is not tested.
bool GeometricRV::LegalValue(Real x) { return 1 <= x && x <= UpperBound; }

Real GeometricRV::NearestLegal(Real x) {
  if (x < 1.5L) return 1;
  return std::round(x);
}

Real GeometricRV::IthValue(int32_t i) { return static_cast<Real>(i) - 1 + LowerBound; }

Real GeometricRV::PDF(Real x) { return LegalValue(x) ? Term(x) : 0; }

// The log-likelihood as (x - 1) ln Q summed, plus n ln P: no exponential or
// logarithm per score.
Real GeometricRV::LnLikelihood(int32_t n, const Real x[]) {
  if (!Initialized) return MinLnArg;
  if (!(Q > 0)) return LnLikelihoodByPDF(*this, n, x);
  return ClosedLnLikelihood<0>(*this, n, x, lnP_, {}, [this](Real xi, Real& v, std::array<Real, 0>&) {
    if (!GeometricRV::LegalValue(xi)) return false;
    v = (xi - 1) * lnQ_;
    return LnDensityInRange(v) && LnDensityInRange(v + lnP_);
  });
}

Real GeometricRV::Mean() { return 1 / P; }

void GeometricUnitStart() {
  RegisterFamilyRow<GeometricRV>(
      {"Geometric", 1, "P", "RUUUU", "Geometric distribution requires 1 parameter."},
      InitWithArgs<&GeometricRV::Init>);
}

}  // namespace kestrum
