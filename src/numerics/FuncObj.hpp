// Function objects: a real function of one real variable packaged as an
// object, with trapezoid integration over an interval and a root finder.
// Descendants add the fields their F needs and replace F only.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "support/Real.hpp"

namespace kestrum {

// Integration tolerance read by function objects when they are constructed.
extern Real IntegralPrecision;

class RealFunctionObject {
 public:
  int16_t MinIter;  // refinements that Integral always performs
  Real AbsTol;      // absolute convergence tolerance of Integral
  Real RelTol;      // relative convergence tolerance of Integral

  RealFunctionObject();
  virtual ~RealFunctionObject() = default;

  virtual Real F(Real x);
  virtual Real Integral(Real a, Real b);

  // A root of an increasing F, with F(belowX) <= 0 <= F(aboveX); tol is a
  // tolerance on F.
  Real Zero(Real belowX, Real aboveX, Real tol);
};

// A function object whose F is a lambda (or any callable taking and
// returning a Real): the integrands of the generic routes and of derived
// distributions, built where they are integrated.
//   auto f = MakeFunctionObject([&](Real x) { return x * rv.PDF(x); });
//   TrapezoidIntegral(f, a, b, absTol, relTol, minIter);
template <class Fn>
class LambdaFunctionObject final : public RealFunctionObject {
 public:
  explicit LambdaFunctionObject(Fn fn) : fn_(std::move(fn)) {}
  Real F(Real x) override { return fn_(x); }

 private:
  Fn fn_;
};

template <class Fn>
LambdaFunctionObject<Fn> MakeFunctionObject(Fn fn) {
  return LambdaFunctionObject<Fn>(std::move(fn));
}

struct TrapezoidResult {
  bool converged;
  Real value;
};

// The trapezoidal rule refined by repeated halving, on obj.F over [a, b].
TrapezoidResult TrapezoidIntegral(RealFunctionObject& obj, Real a, Real b, Real absTol,
                                  Real relTol, int minIter);

// Fatal stop of this unit: "Halting in VFuncObj because: ", then two blanks
// and the message; exit code 1.
[[noreturn]] void VFuncHalt(std::string_view message);

// Start-up of the unit: IntegralPrecision := 1e-7.
void FuncObjStart();

}  // namespace kestrum
