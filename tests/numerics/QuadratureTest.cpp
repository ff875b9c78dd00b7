// The adaptive Gauss-Kronrod integration: the rule's exactness on
// polynomials (closed forms 2 / (k + 1) on [-1, 1]), relative precision on
// integrals of very different sizes, an integrable singularity at an end,
// a divergent integral reported as such, and the partition helpers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "NearReal.hpp"
#include "numerics/Quadrature.hpp"

using namespace kestrum;

namespace {

TEST(Quadrature, TheRulesAreExactOnTheirPolynomials) {
  const GaussKronrodRule& g = GaussKronrod21();
  // Kronrod: degree 31; Gauss: degree 19; both integrate 1 to 2.
  auto kronrod = [&g](int k) {
    Real s = g.KronrodWeight[GaussKronrodRule::Half] * (k == 0 ? 1 : 0);
    for (int i = 0; i < GaussKronrodRule::Half; ++i)
      s += g.KronrodWeight[static_cast<std::size_t>(i)] * 2 * std::pow(g.Node[static_cast<std::size_t>(i)], k);
    return s;
  };
  auto gauss = [&g](int k) {
    Real s = 0;
    for (int i = 0; i < GaussKronrodRule::Half / 2; ++i)
      s += g.GaussWeight[static_cast<std::size_t>(i)] * 2 * std::pow(g.Node[static_cast<std::size_t>(2 * i + 1)], k);
    return s;
  };
  for (int k = 0; k <= 30; k += 2) EXPECT_NEAR_REAL(kronrod(k), 2.0L / (k + 1), 1e-18L) << k;
  for (int k = 0; k <= 18; k += 2) EXPECT_NEAR_REAL(gauss(k), 2.0L / (k + 1), 1e-18L) << k;
  // Nodes inside (0, 1), descending.
  for (int i = 0; i < GaussKronrodRule::Half; ++i) {
    EXPECT_LT(g.Node[static_cast<std::size_t>(i)], i == 0 ? 1.0L : g.Node[static_cast<std::size_t>(i - 1)]);
    EXPECT_GT(g.Node[static_cast<std::size_t>(i)], 0);
  }
}

struct IntegralCase {
  const char* what;
  Real (*f)(Real);
  Real a, b, expected;
};

TEST(Quadrature, IntegralsKeepTheirRelativePrecision) {
  const IntegralCase cases[] = {
      {"exp(-x / 1e-9) on [0, 1e-7]", [](Real x) { return std::exp(-x / 1e-9L); }, 0, 1e-7L,
       1e-9L * -std::expm1(-100.0L)},
      {"1e30 x^2 on [0, 3]", [](Real x) { return 1e30L * x * x; }, 0, 3, 9e30L},
      // An integrable singularity at the lower end.
      {"1 / sqrt(x) on [0, 1]", [](Real x) { return 1 / std::sqrt(x); }, 0, 1, 2},
      // A kink inside the panel.
      {"|x - 0.3| on [0, 1]", [](Real x) { return std::fabs(x - 0.3L); }, 0, 1, 0.045L + 0.245L},
      // Terms of both signs: the precision is relative to the integral of |f|.
      {"sin(x) on [-3, 3]", [](Real x) { return std::sin(x); }, -3, 3, 0},
  };
  for (const IntegralCase& c : cases) {
    const Real edges[] = {c.a, c.b};
    const QuadratureResult r = AdaptiveGauss(c.f, edges, 2, 1e-10L);
    EXPECT_TRUE(r.converged) << c.what;
    EXPECT_NEAR_REAL(r.value, c.expected, 1e-9L * r.magnitude) << c.what;
  }
}

TEST(Quadrature, ADivergentIntegralDoesNotConverge) {
  const Real edges[] = {0, 1};
  const QuadratureResult r = AdaptiveGauss([](Real x) { return 1 / x; }, edges, 2, 1e-10L);
  EXPECT_FALSE(r.converged);
  EXPECT_LE(r.evaluations, 21 * (2 * MaxQuadraturePanels));
  const QuadratureResult undefined = AdaptiveGauss([](Real x) { return std::log(x - 0.5L); }, edges, 2, 1e-10L);
  EXPECT_FALSE(undefined.converged);
}

TEST(Quadrature, PartitionsAreSortedClippedAndCutGeometrically) {
  std::array<Real, 12> p{5, -1, 2, 2, 9, 0.5L};
  int n = MakePartition(p.data(), 6, 0, 8);
  ASSERT_EQ(n, 5);
  const Real sorted[] = {0, 0.5L, 2, 5, 8};
  for (int i = 0; i < n; ++i) EXPECT_EQ(p[static_cast<std::size_t>(i)], sorted[i]) << i;
  // [1, 100] cut by factors of at most 8; [-100, -1] likewise.
  std::array<Real, 12> q{1, 100};
  n = GeometricRefine(q.data(), 2, 12, 8);
  const Real cut[] = {1, 8, 64, 100};
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) EXPECT_EQ(q[static_cast<std::size_t>(i)], cut[i]) << i;
  std::array<Real, 12> r{-100, -1};
  n = GeometricRefine(r.data(), 2, 12, 8);
  const Real negative[] = {-100, -64, -8, -1};
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) EXPECT_EQ(r[static_cast<std::size_t>(i)], negative[i]) << i;
}

}  // namespace
