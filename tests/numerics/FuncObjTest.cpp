// Function objects: trapezoid integration and the root finder. Expected values
// are closed forms (integrals of polynomials and constants, roots of simple
// functions) and evaluation counts that follow from the halving scheme.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "numerics/FuncObj.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

namespace {

// A function object around a lambda that counts (and optionally records) the
// points at which it is evaluated.
class LambdaFn : public RealFunctionObject {
 public:
  explicit LambdaFn(std::function<Real(Real)> f, bool record = false)
      : f_(std::move(f)), record_(record) {}
  Real F(Real x) override {
    ++calls;
    if (record_) points.push_back(x);
    return f_(x);
  }
  long calls = 0;
  std::vector<Real> points;

 private:
  std::function<Real(Real)> f_;
  bool record_;
};

}  // namespace

TEST(RealFunctionObject, ConstructionReadsIntegralPrecision) {
  LambdaFn before([](Real) { return 0; });
  EXPECT_EQ(before.MinIter, 3);
  EXPECT_EQ(before.AbsTol, 1e-7L);
  EXPECT_EQ(before.RelTol, 1e-7L);
  IntegralPrecision = 1e-3L;
  LambdaFn after([](Real) { return 0; });
  FuncObjStart();  // back to the start-up value
  EXPECT_EQ(IntegralPrecision, 1e-7L);
  EXPECT_EQ(after.AbsTol, 1e-3L);
  EXPECT_EQ(after.RelTol, 1e-3L);
  EXPECT_EQ(before.AbsTol, 1e-7L);  // an existing object keeps its copy
}

TEST(RealFunctionObject, BaseFunctionHalts) {
  CapturedConsole con;
  RealFunctionObject base;
  EXPECT_EQ(StopCode([&] { base.Integral(0, 1); }), 1);
  EXPECT_EQ(con.Output(), "Halting in VFuncObj because: \n  RealFunctionObject.F not defined.\n");
}

TEST(Integral, EmptyOrReversedRangeIsZeroWithoutEvaluation) {
  LambdaFn f([](Real x) { return x; });
  EXPECT_EQ(f.Integral(2, 2), 0);
  EXPECT_EQ(f.Integral(3, 1), 0);
  EXPECT_EQ(f.calls, 0);
}

TEST(Integral, SquareOnUnitIntervalConverges) {
  CapturedConsole con;
  LambdaFn f([](Real x) { return x * x; });
  EXPECT_NEAR_REAL(f.Integral(0, 1), 1.0L / 3, 1e-7L);  // closed form 1/3
  EXPECT_EQ(con.Output(), "");
  EXPECT_EQ(LastWarningCode, 0);
}

TEST(Integral, NonConvergenceWarnsWithCode8) {
  CapturedConsole con;
  // 1/x from very near 0: the endpoint value 1e12 keeps every halving far
  // from the last, so all 20 refinements run.
  LambdaFn f([](Real x) { return 1 / x; });
  const Real v = f.Integral(1e-12L, 1);
  EXPECT_EQ(con.Output(), "   Warning:   RealFunctionObject integral did not converge.\n");
  EXPECT_EQ(LastWarningCode, 8);
  EXPECT_EQ(f.calls, 3 + (1L << 21) - 2);  // 3 + 2 + 4 + ... + 2^20
  EXPECT_GT(v, 27.6L);  // the unconverged value is returned (true value 27.63)
}

TEST(TrapezoidIntegral, RefinementsAndEvaluationCounts) {
  struct Row {
    const char* what;
    std::function<Real(Real)> f;
    Real a, b, absTol, relTol;
    int minIter;
    bool converged;
    Real expected, tol;
    long calls;  // 3 + 2 + 4 + ... + 2^k after k refinements
  } rows[] = {
      // A constant is exact at once; MinIter still forces three halvings.
      {"one on [0,2]", [](Real) { return 1; }, 0, 2, 1e-7L, 1e-7L, 3, true, 2, 0, 17},
      // At least one refinement is made even with minIter 0.
      {"one, minIter 0", [](Real) { return 1; }, 0, 2, 1e-7L, 1e-7L, 0, true, 2, 0, 5},
      // sin^2(4 pi x) vanishes at 0, 1/4, 1/2, 3/4 and 1: one refinement sees
      // only zeros and stops; three reach the points 1/8, 3/8, ... and the
      // exact value 1/2 of the integral.
      {"sin^2 minIter 1", [](Real x) { return std::pow(std::sin(4 * 3.14159265358979323846L * x), 2); },
       0, 1, 1e-7L, 1e-7L, 1, true, 0, 1e-30L, 5},
      {"sin^2 minIter 3", [](Real x) { return std::pow(std::sin(4 * 3.14159265358979323846L * x), 2); },
       0, 1, 1e-7L, 1e-7L, 3, true, 0.5L, 1e-17L, 17},
      // Only the relative tolerance can be met for a large integrand.
      {"1e12 x^2, relTol only", [](Real x) { return 1e12L * x * x; }, 0, 1, 0, 1e-7L, 3, true,
       1e12L / 3, 1e12L / 3 * 1e-7L, -1},
      // More refinements than the cap when the caller forces them.
      {"one, minIter 21", [](Real) { return 1; }, 0, 1, 1e-7L, 1e-7L, 21, true, 1, 0,
       3 + (1L << 22) - 2},
  };
  for (const Row& r : rows) {
    LambdaFn f(r.f);
    const TrapezoidResult res = TrapezoidIntegral(f, r.a, r.b, r.absTol, r.relTol, r.minIter);
    EXPECT_EQ(res.converged, r.converged) << r.what;
    EXPECT_NEAR_REAL(res.value, r.expected, r.tol) << r.what;
    if (r.calls >= 0) {
      EXPECT_EQ(f.calls, r.calls) << r.what;
    }
  }
}

TEST(TrapezoidIntegral, EndsThenMidpointsInOrder) {
  LambdaFn f([](Real) { return 1; }, true);
  TrapezoidIntegral(f, 0, 1, 1e-7L, 1e-7L, 2);
  const std::vector<Real> expected = {0, 1, 0.5L, 0.25L, 0.75L, 0.125L, 0.375L, 0.625L, 0.875L};
  EXPECT_EQ(f.points, expected);
}

TEST(Zero, FindsRootsOfIncreasingFunctions) {
  struct Row {
    const char* what;
    std::function<Real(Real)> f;
    Real below, above, tol, root, xTol;
    bool widened;
  } rows[] = {
      // False position hits the root of a line at once.
      {"line", [](Real x) { return x - 2; }, 0, 5, 1e-12L, 2, 1e-18L, false},
      // |F| <= tol near the root, F'(2) = 12.
      {"cubic", [](Real x) { return x * x * x - 8; }, 0, 3, 1e-12L, 2, 1e-12L, false},
      {"widen above", [](Real x) { return x - 10; }, 0, 1, 1e-12L, 10, 1e-12L, true},
      {"widen below", [](Real x) { return x + 3.5L; }, 0, 1, 1e-12L, -3.5L, 1e-12L, true},
      {"zero width at root", [](Real x) { return x - 4; }, 4, 4, 1e-12L, 4, 0, false},
      // A jump has no point with |F| < tol: the search stops when the
      // bracket cannot shrink further, at the jump.
      {"step, tol 0", [](Real x) { return x < 1 ? Real(-1) : Real(1); }, 0, 3, 0, 1, 1e-15L, false},
  };
  for (const Row& r : rows) {
    CapturedConsole con;
    LambdaFn f(r.f);
    EXPECT_NEAR_REAL(f.Zero(r.below, r.above, r.tol), r.root, r.xTol) << r.what;
    EXPECT_EQ(con.Output(),
              r.widened ? "Warning from VFuncObj RealFunctionObject.Zero: Starting points do not "
                          "bracket zero.\n"
                        : "")
        << r.what;
    EXPECT_EQ(LastWarningCode, 0) << r.what;  // a console line, not a Warning
  }
}

TEST(Zero, BadIntervalsHalt) {
  struct Row {
    std::function<Real(Real)> f;
    Real below, above;
    const char* message;
  } rows[] = {
      {[](Real x) { return x; }, 1, 0,
       "Died in RealFunctionObject.Zero Function: BelowX exceeded AboveX."},
      {[](Real x) { return x - 1; }, 3, 3,
       "Died in RealFunctionObject.Zero Function: BelowX = AboveX and F not 0.0"},
      // No sign change anywhere: widening gives up instead of running for ever.
      {[](Real x) { return 2 + std::atan(x); }, 0, 1,
       "Died in RealFunctionObject.Zero Function: No zero found below BelowX."},
      {[](Real x) { return std::atan(x) - 2; }, 0, 1,
       "Died in RealFunctionObject.Zero Function: No zero found above AboveX."},
  };
  for (const Row& r : rows) {
    CapturedConsole con;
    LambdaFn f(r.f);
    EXPECT_EQ(StopCode([&] { f.Zero(r.below, r.above, 1e-10L); }), 1) << r.message;
    EXPECT_NE(con.Output().find(std::string("Halting in VFuncObj because: \n  ") + r.message +
                                "\n"),
              std::string::npos)
        << con.Output();
  }
}
