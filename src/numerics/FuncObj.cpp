#include "numerics/FuncObj.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "support/Console.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

Real IntegralPrecision = 1e-7L;

void FuncObjStart() { IntegralPrecision = 1e-7L; }

void VFuncHalt(std::string_view message) {
  Con().WriteLn("Halting in VFuncObj because: ");
  std::string line = "  ";
  line += message;
  Con().WriteLn(line);
  EndRun(1);
}

RealFunctionObject::RealFunctionObject()
    : MinIter(3), AbsTol(IntegralPrecision), RelTol(IntegralPrecision) {}

Real RealFunctionObject::F(Real) { VFuncHalt("RealFunctionObject.F not defined."); }

TrapezoidResult TrapezoidIntegral(RealFunctionObject& obj, Real a, Real b, Real absTol,
                                  Real relTol, int minIter) {
  // At most this many halvings unless the caller forces more through minIter.
  constexpr int kMaxRefinements = 20;
  const Real h = b - a;
  // The two-panel trapezoid; the three values are taken in this order.
  const Real fa = obj.F(a);
  const Real fb = obj.F(b);
  const Real fm = obj.F((a + b) / 2);
  Real t = h * ((fa + fb) / 2 + fm) / 2;
  int64_t n = 2;  // panels of the current estimate
  int k = 0;
  bool converged;
  do {
    ++k;
    // Each halving evaluates F only at the midpoints of the current panels;
    // all earlier values are carried in t.
    const Real d = h / static_cast<Real>(n);
    const Real halfD = d / 2;
    Real s = 0;
    for (int64_t i = 0; i < n; ++i) s += obj.F(a + halfD + static_cast<Real>(i) * d);
    const Real next = (t + h * s / static_cast<Real>(n)) / 2;
    const Real delta = std::fabs(next - t);
    converged = delta <= absTol || delta <= relTol * std::fabs(next);
    t = next;
    n *= 2;
  } while (k < minIter || (!converged && k < kMaxRefinements));
  return {converged, t};
}

Real RealFunctionObject::Integral(Real a, Real b) {
  if (a >= b) return 0;
  const TrapezoidResult r = TrapezoidIntegral(*this, a, b, AbsTol, RelTol, MinIter);
  if (!r.converged) Warning(8, " RealFunctionObject integral did not converge.");
  return r.value;
}

Real RealFunctionObject::Zero(Real belowX, Real aboveX, Real tol) {
  // Widening moves the bracket by its starting width per step; a function
  // with no sign change within this many steps has no usable bracket.
  constexpr long kMaxWideningSteps = 1000000;
  const Real w = aboveX - belowX;
  if (w < 0) VFuncHalt("Died in RealFunctionObject.Zero Function: BelowX exceeded AboveX.");
  Real fb = F(belowX);
  if (w == 0 && fb != 0)
    VFuncHalt("Died in RealFunctionObject.Zero Function: BelowX = AboveX and F not 0.0");
  Real fa = F(aboveX);
  if (fa < 0 || fb > 0) {
    Con().WriteLn(
        "Warning from VFuncObj RealFunctionObject.Zero: Starting points do not bracket zero.");
    for (long steps = 0; fb > 0; ++steps) {
      if (steps == kMaxWideningSteps)
        VFuncHalt("Died in RealFunctionObject.Zero Function: No zero found below BelowX.");
      belowX -= w;
      fb = F(belowX);
    }
    for (long steps = 0; fa < 0; ++steps) {
      if (steps == kMaxWideningSteps)
        VFuncHalt("Died in RealFunctionObject.Zero Function: No zero found above AboveX.");
      aboveX += w;
      fa = F(aboveX);
    }
  }
  // Shrink the bracket until the function values at its ends are within tol.
  // The first trial point is the false-position point, later ones bisect.
  bool first = true;
  while (fa - fb > tol) {
    Real m = first ? belowX - fb * (aboveX - belowX) / (fa - fb) : (belowX + aboveX) / 2;
    first = false;
    if (!(m > belowX && m < aboveX)) m = (belowX + aboveX) / 2;
    // Ends adjacent in extended precision: the bracket cannot shrink further.
    if (!(m > belowX && m < aboveX)) break;
    const Real fm = F(m);
    if (fm > 0) {
      aboveX = m;
      fa = fm;
    } else if (fm < 0) {
      belowX = m;
      fb = fm;
    } else if (fm == 0) {
      belowX = aboveX = m;
      fa = fb = 0;
    } else {
      break;  // F undefined at m: keep the bracket found so far
    }
  }
  if (fb == 0) return belowX;
  return belowX - fb * (aboveX - belowX) / (fa - fb);
}

}  // namespace kestrum
