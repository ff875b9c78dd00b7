/*
 * Answers questions about x = z^Power by putting them to the basis at z = x^(1/Power), and carries
 * the values the basis returns forward through the power. Because Power is positive and the basis
 * non-negative, the map is increasing, so order, ranks and cumulative probabilities pass through
 * unchanged while a density needs rescaling. Init must have accepted a power before the queries
 * are used, since it sets the exponents and bounds they read.
 */
#include "distributions/derived/PowerTrans.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

PowerTransRV::PowerTransRV() {
  Description = "PowerTrans";
  Kind = RVKind::Continuous;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&PowerTransRV::Basis>(), Plain<&PowerTransRV::Power>()};
  static constexpr ParmTable Table{"PowerTrans", "", Rows, ReinitWith<&PowerTransRV::Init>,
                                   "Tried to retrieve illegal parameter in PowerTransRV.",
                                   "Tried to reset illegal parameter of PowerTrans"};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Random});
}

void PowerTransRV::Init(Real power) {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize PowerTrans distrib. before its PreTransRV basis.")) return;
  TakeParmsFromTable();
  ClearComponentCaches({Basis.get()});
  Power = power;
  if (power == 0) return Refuse("Power transformation cannot use Power equal 0.");
  // A negative power reverses the order of the values; the reciprocal is
  // InverseTrans's, and a power of it can be written as PowerTrans of that.
  if (!(power > 0) || !std::isfinite(power)) return Refuse("Power transformation cannot use negative Power.");
  // A basis reaching down to exactly 0 is accepted. Below 0, Power 2 would send both -2 and 2 to
  // 4, and Power 0.5 would give NaN.
  if (Basis->LowerBound < 0) return Refuse("Power transformation still limited to strictly positive BasisRVs.");
  // Needed before the bounds, whose correction calls Back and so reads InvPower.
  InvPower = 1 / power;
  PowerMinusOne = power - 1;
  TakeKindFrom(*Basis);
  const Real lower = Basis->LowerBound;
  const Real upper = Basis->UpperBound;
  auto back = [this](Real y) { return Back(y); };
  LowerBound = CorrectedLowerBound(Forward(lower), lower, back);
  UpperBound = CorrectedUpperBound(Forward(upper), upper, back);
  Describe("PowerTrans", {Basis->Description, RealToStr(power)});
  Accept();
}

Real PowerTransRV::Point(Real x) {
  return SnapToBasisValue(*Basis, Back(x), x, [this](Real z) { return Forward(z); });
}

bool PowerTransRV::LegalValue(Real x) { return Basis->LegalValue(Point(x)); }

// Nearness is judged on the basis's scale: with integer basis values and Power 2, x = 5 goes back
// to 2.236, to the legal 2, and forward to 4.
Real PowerTransRV::NearestLegal(Real x) {
  // A negative x would give NaN under a fractional exponent.
  if (x < 0) x = 0;
  return Forward(Basis->NearestLegal(Back(x)));
}

Real PowerTransRV::IthValue(int32_t i) { return Forward(Basis->IthValue(i)); }

Real PowerTransRV::Random() { return Forward(Basis->Random()); }

Real PowerTransRV::PDF(Real x) {
  if (x < LowerBound || x > UpperBound) return 0;
  const Real z = Point(x);
  const Real d = Basis->PDF(z);
  if (d == 0) return 0;
  if (Kind == RVKind::Discrete) return d;  // a probability is not a density
  // dz/dx = 1 / (Power z^(Power-1)); where that factor is infinite (z = 0
  // with Power above 1) the density is too, and is taken as 0 so that a
  // likelihood stays finite.
  const Real slope = std::fabs(Power * std::pow(z, PowerMinusOne));
  if (slope == 0) return 0;
  // With Power 2 and x = 9, z is 3 and the basis density is divided by 6. With Power below 1, z =
  // 0 makes the slope infinite and a finite density becomes 0.
  return d / slope;
}

Real PowerTransRV::CDF(Real x) {
  if (x < LowerBound) return 0;
  if (x >= UpperBound) return 1;
  // Point matters for a discrete basis: a z rounded to just below 2 would lose the whole mass at
  // 2.
  return Basis->CDF(Point(x));
}

Real PowerTransRV::InverseCDF(Real p) { return Forward(Basis->InverseCDF(p)); }

Real PowerTransRV::IntegralXToNxPDF(Real from, Real to, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralXToNxPDF(from, to, n);
  return PowerIntegralOverBasis(*this, *Basis, from, to, 0, n, false, [this](Real z) { return Forward(z); }, [this](Real y) { return Back(y); });
}

Real PowerTransRV::IntegralX_muToNxPDF(Real from, Real to, Real mu, int16_t n) {
  if (Kind != RVKind::Continuous) return GenericRV::IntegralX_muToNxPDF(from, to, mu, n);
  return PowerIntegralOverBasis(*this, *Basis, from, to, mu, n, true, [this](Real z) { return Forward(z); }, [this](Real y) { return Back(y); });
}

void PowerTransUnitStart() {
  RegisterFamilyRow<PowerTransRV>(
      {.Name = "PowerTrans", .NParms = 1, .ParmNames = "BasisDistribution(Parms),Power", .TypeCodes = "RUUUU",
       .CountMessage = "PowerTrans distribution requires 2 parameters.", .RequiredArgs = 2},
      [](PowerTransRV& rv, const ParsedCommand& p) {
        // The basis must be created first, because Init gives up without a ready one.
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 1), "Error initializing pretransformed distribution."))
          return false;
        rv.Init(ArgReal(p, 2));
        return true;
      });
}

}  // namespace kestrum
