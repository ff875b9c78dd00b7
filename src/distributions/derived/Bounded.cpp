/*
 * Moves all the probability a basis distribution has outside an interval onto the interval's two
 * end points and leaves the inside as it was. Init works out the effective bounds, the masses at
 * the ends and, for a discrete basis, how its values are renumbered. The other methods only read
 * those results and pass interior questions to the basis, so they need an Init that ran to its
 * end. The unit start registers two text forms that share this code.
 */
#include "distributions/derived/Bounded.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "numerics/SpecFun.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

BoundedRV::BoundedRV() {
  Description = "Bounded";
  Kind = RVKind::Mixed;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&BoundedRV::Basis>(), Plain<&BoundedRV::Min>(),
                                     Plain<&BoundedRV::Max>()};
  static constexpr ParmTable Table{"Bounded", "", Rows, ReinitWith<&BoundedRV::Init>,
                                   "Tried to retrieve illegal parameter in BoundedRV.",
                                   "Tried to reset illegal parameter of Bounded"};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::RawMoment, Fn::Random});
}

void BoundedRV::Init(Real min, Real max) {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize bounded version of uninitialized basis distribution."))
    return;
  GenericRV& b = *Basis;
  ClearComponentCaches({&b});
  Min = min;
  Max = max;
  TakeParmsFromTable();
  // The tighter of limit and basis support wins: Min = -5 on a basis that starts at 0 gives a
  // LowerBound of 0, while Min itself stays -5.
  LowerBound = min > b.LowerBound ? min : b.LowerBound;
  UpperBound = max < b.UpperBound ? max : b.UpperBound;
  // A mixed basis has point masses of its own, which the censoring would
  // have to find and move; it is refused.
  if (b.Kind == RVKind::Mixed) {
    Kind = RVKind::Mixed;
    Description = "UNKNOWN";
    Warning(15, "Cannot bound a mixed RV.");
    return;
  }
  // The negated test also refuses equal limits and NaN.
  if (!(min < max))
    return Refuse("Bounded distribution needs Min below Max: " + LimitText(min) + " and " + LimitText(max) + ".");
  // Limits beyond one end of the support would put all the probability at
  // one point.
  if (!(LowerBound < UpperBound))
    return Refuse("Bounded distribution has no basis values between " + LimitText(min) + " and " +
                  LimitText(max) + ".");
  CDFLow = b.CDF(LowerBound);
  CDFHigh = b.CDF(UpperBound);
  if (b.Kind == RVKind::Continuous) {
    Kind = RVKind::Mixed;
    // Counts only the ends that cut into the support, so 0, 1 or 2; the density between them adds
    // nothing.
    NValues = (b.LowerBound < LowerBound ? 1 : 0) + (b.UpperBound > UpperBound ? 1 : 0);
  } else {
    Kind = RVKind::Discrete;
    const int32_t n = b.NValues;
    // With basis values 0 to 5, Min 1.5 and Max 4: Below is 2, Above is 1, only the upper bound is
    // a basis value, and NValues is 6 - 2 - 1 + 1 = 4, for 1.5, 2, 3 and 4.
    Below = 0;
    while (Below < n && b.IthValue(Below + 1) < LowerBound) ++Below;
    LowIsValue = Below < n && b.IthValue(Below + 1) == LowerBound;
    Above = 0;
    while (Above < n - Below && b.IthValue(n - Above) > UpperBound) ++Above;
    HighIsValue = Above < n && b.IthValue(n - Above) == UpperBound;
    NValues = n - Below - Above + (LowIsValue ? 0 : 1) + (HighIsValue ? 0 : 1);
    // The upper point takes every value at or above it, its own mass too.
    if (HighIsValue) CDFHigh -= b.PDF(UpperBound);
  }
  // Has to follow the subtraction above. If those six values are equally likely, CDFHigh drops
  // from 5/6 to 4/6, leaving 2/6 inside (2 and 3) and 2/6 at the top (4 and 5).
  CDFInside = CDFHigh - CDFLow;
  UpperMass = 1 - CDFHigh;
  Describe("Bounded", {b.Description, RealToStr(min), RealToStr(max)});
  Accept();
}

bool BoundedRV::LegalValue(Real x) {
  if (x < LowerBound || x > UpperBound) return false;
  if (x == LowerBound || x == UpperBound) return true;
  return Basis->LegalValue(x);
}

Real BoundedRV::IthValue(int32_t i) {
  if (i <= 1) return LowerBound;
  if (i >= NValues) return UpperBound;
  // A lower bound that is no basis value takes index 1 for itself, which shifts the rest by one:
  // in the example of Init, i = 2 asks for basis value 3, which is 2.
  return Basis->IthValue(LowIsValue ? i + Below : i + Below - 1);
}

Real BoundedRV::NearestLegal(Real x) {
  if (Kind != RVKind::Discrete) {
    if (x <= LowerBound) return LowerBound;
    if (x >= UpperBound) return UpperBound;
    return Basis->NearestLegal(x);
  }
  if (NValues <= 1) return IthValue(1);
  // The end points may lie between basis values, so the midpoints to their neighbours decide
  // first: with 1.5 and 2, anything below 1.75 goes to 1.5.
  if (x < (IthValue(1) + IthValue(2)) / 2) return IthValue(1);
  if (x > (IthValue(NValues - 1) + IthValue(NValues)) / 2) return IthValue(NValues);
  return Basis->NearestLegal(x);
}

Real BoundedRV::Random() {
  const Real r = Basis->Random();
  // Clamping a single basis draw gives each end its mass without a separate choice.
  if (r <= LowerBound) return LowerBound;
  if (r >= UpperBound) return UpperBound;
  return r;
}

// The masses of the two points at the bounds, the basis's density or
// probabilities between them, and nothing outside.
Real BoundedRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  if (x == LowerBound) return CDFLow;
  if (x == UpperBound) return UpperMass;
  return Basis->PDF(x);
}

Real BoundedRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x == LowerBound) return CDFLow;
  if (x >= UpperBound) return 1;
  // Needs no rescaling, because the basis function already includes everything moved to the lower
  // point.
  return Basis->CDF(x);
}

Real BoundedRV::InverseCDF(Real p) {
  if (p < 0 || p > 1) Warning(5, "Illegal probability requested from Bounded.InverseCDF");
  // The distribution function jumps from 0 to CDFLow at the lower point, so that whole stretch of
  // p maps there.
  if (p <= CDFLow) return LowerBound;
  if (p >= CDFHigh) return UpperBound;
  const Real x = Basis->InverseCDF(p);
  if (x < LowerBound) return LowerBound;
  if (x > UpperBound) return UpperBound;
  return x;
}

Real BoundedRV::RawMoment(int16_t k) {
  if (k == 0) return 1;
  // A discrete result sums over its own values, the points at the bounds
  // with their masses among them.
  if (Kind == RVKind::Discrete) return GenericRV::RawMoment(k);
  Real inside = 0;
  // The conditional moment is weighted back by the inside probability, and skipped when there is
  // none to condition on. For a uniform basis on 0 to 1 cut at 0.2 and 0.5, the mean is 0.2 * 0.2
  // + 0.35 * 0.3 + 0.5 * 0.5 = 0.395.
  if (CDFInside > 0) inside = Basis->ConditionalRawMoment(LowerBound, UpperBound, k) * CDFInside;
  return PowerOf(LowerBound, k) * CDFLow + inside + PowerOf(UpperBound, k) * UpperMass;
}

namespace {

// True means only that basis and limits could be built; a refusal inside Init does not change the
// result.
template <bool Probabilities>
bool CreateBounded(BoundedRV& rv, const ParsedCommand& p) {
  Real min = 0;
  Real max = 0;
  if (!CreateBasisWithLimits(rv.Basis, p, "Error initializing unBounded distribution.", Probabilities,
                             "BoundedP limits must be probabilities between 0 and 1.", min, max))
    return false;
  rv.Init(min, max);
  return true;
}

}  // namespace

void BoundedUnitStart() {
  RegisterFamilyRow<BoundedRV>(
      {.Name = "Bounded", .NParms = 2, .ParmNames = "BasisDistribution(Parms),Min,Max", .TypeCodes = "RRUUU",
       .CountMessage = "Bounded distribution requires 3 parameters.", .RequiredArgs = 3},
      CreateBounded<false>);
  // Differs from the row above in the class created and in reading the limits as probabilities.
  RegisterFamilyRow<BoundedPRV>(
      {.Name = "BoundedP", .NParms = 2, .ParmNames = "BasisDistribution(Parms),Min,Max", .TypeCodes = "RRUUU",
       .CountMessage = "Bounded distribution requires 3 parameters.", .RequiredArgs = 3},
      CreateBounded<true>);
}

}  // namespace kestrum
