/*
 * Computes Y = Multiply * X + Add by passing each question to the basis and mapping the argument
 * or the answer. Init must run after the basis is ready: it fixes the direction, the reciprocal
 * and the density factor that the operations then only read. Arguments go back to the basis
 * through Point or Back; values, quantiles and the mean come forward through the formula itself. A
 * negative Multiply reverses the order, which the bounds, value index, CDF and quantile each allow
 * for.
 */
#include "distributions/derived/LinearTrans.hpp"

#include <cmath>

#include "distributions/core/FamilyRegistration.hpp"
#include "distributions/derived/DerivedUnits.hpp"
#include "distributions/derived/TransformSupport.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

LinearTransRV::LinearTransRV() {
  Description = "LinearTrans";
  Kind = RVKind::Continuous;
  static constexpr ParmRow Rows[] = {ComponentRowOf<&LinearTransRV::Basis>(), Plain<&LinearTransRV::Multiply>(),
                                     Plain<&LinearTransRV::Add>()};
  static constexpr ParmTable Table{"LinearTrans", "", Rows, ReinitWith<&LinearTransRV::Init>,
                                   "Tried to retrieve illegal parameter in LinearTransRV.",
                                   "Tried to reset illegal parameter of LinearTrans"};
  UseParmTable(Table);
  Parms.Init(FitControl, true);
  MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF, Fn::Random, Fn::Mean, Fn::Variance});
}

void LinearTransRV::Init(Real multiply, Real add) {
  if (!ComponentsReady({Basis.get()}, "Tried to initialize LinearTrans distrib. before its PreTransRV basis.")) return;
  TakeParmsFromTable();
  ClearComponentCaches({Basis.get()});
  Multiply = multiply;
  Add = add;
  // Multiply 0 would put all the probability at Add and divide by zero.
  if (multiply == 0 || !std::isfinite(multiply)) return Refuse("LinearTrans cannot use Multiply equal 0.");
  Increasing = multiply > 0;
  invMultiply_ = 1 / multiply;
  TakeKindFrom(*Basis);
  // A probability is not a density: a discrete basis keeps its masses.
  densityFactor_ = Basis->Kind == RVKind::Discrete ? 1 : std::fabs(invMultiply_);
  // With Multiply -2, Add 3 and a basis on 0 to 1, a is 3 and b is 1, so the support becomes 1 to
  // 3.
  const Real a = multiply * Basis->LowerBound + add;
  const Real b = multiply * Basis->UpperBound + add;
  LowerBound = Increasing ? a : b;
  UpperBound = Increasing ? b : a;
  Describe("LinearTrans", {Basis->Description, RealToStr(multiply), RealToStr(add)});
  Accept();
}

Real LinearTransRV::Point(Real x) {
  return SnapToBasisValue(*Basis, Back(x), x, [this](Real z) { return Multiply * z + Add; });
}

bool LinearTransRV::LegalValue(Real x) { return Basis->LegalValue(Point(x)); }

Real LinearTransRV::NearestLegal(Real x) { return Multiply * Basis->NearestLegal(Back(x)) + Add; }

// The values in ascending order: a decreasing transformation walks the
// basis's values from the last.
Real LinearTransRV::IthValue(int32_t i) {
  // With 5 values and a negative Multiply, i = 1 reads basis value 5, the largest, which maps to
  // the smallest result.
  if (!Increasing) i = NValues + 1 - i;
  return Multiply * Basis->IthValue(i) + Add;
}

Real LinearTransRV::Random() { return Multiply * Basis->Random() + Add; }

Real LinearTransRV::PDF(Real x) { return Basis->PDF(Point(x)) * densityFactor_; }

Real LinearTransRV::CDF(Real x) {
  const Real z = Point(x);
  if (Increasing) return Basis->CDF(z);
  // P(X >= z): a discrete basis's mass at z belongs to the values at or
  // below x.
  Real c = 1 - Basis->CDF(z);
  // 1 - CDF(z) is P(X > z), so the mass at z itself has to be put back. Basis values 1, 2, 3 at
  // 1/3 each with Multiply -1 give, at x = -2, 1 - 2/3 + 1/3 = 2/3.
  if (Basis->Kind == RVKind::Discrete && Basis->LegalValue(z)) c += Basis->PDF(z);
  return c;
}

Real LinearTransRV::InverseCDF(Real p) {
  if (Increasing) return Multiply * Basis->InverseCDF(p) + Add;
  // Y <= y means X >= z here, so the lower tail p of Y is the upper tail of the basis.
  return Multiply * Basis->InverseCDF(1 - p) + Add;
}

Real LinearTransRV::Mean() { return Multiply * Basis->Mean() + Add; }

Real LinearTransRV::Variance() { return Basis->Variance() * Multiply * Multiply; }

void LinearTransUnitStart() {
  RegisterFamilyRow<LinearTransRV>(
      {.Name = "LinearTrans", .NParms = 2, .ParmNames = "BasisDistribution(Parms),Multiply,Add",
       .TypeCodes = "RRUUU", .CountMessage = "LinearTrans distribution requires 3 parameters.", .RequiredArgs = 3},
      [](LinearTransRV& rv, const ParsedCommand& p) {
        // The basis is built from argument 1 first, because Init refuses to run without it.
        if (!CreateComponentOrSay(rv.Basis, ArgText(p, 1), "Error initializing pretransformed distribution."))
          return false;
        rv.Init(ArgReal(p, 2), ArgReal(p, 3));
        return true;
      });
}

}  // namespace kestrum
