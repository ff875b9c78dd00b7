// The goodness-of-fit test after a likelihood fit: bins, counts and the
// statistic, on two small test-only distributions whose values are known in
// closed form (a binomial with 3 trials and p = 1/2, and the unit
// exponential).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "app/GoodnessOfFit.hpp"
#include "distributions/core/GenericRV.hpp"

namespace kestrum {
namespace {

// Binomial(3, 1/2): P(0..3) = 1/8, 3/8, 3/8, 1/8.
class ThreeCoinsRV : public GenericRV {
 public:
  ThreeCoinsRV() {
    Kind = RVKind::Discrete;
    NValues = 4;
    LowerBound = 0;
    UpperBound = 3;
    MarkClosedForm({Fn::PDF, Fn::CDF});
    Initialized = true;
  }
  bool LegalValue(Real x) override { return x == std::floor(x) && x >= 0 && x <= 3; }
  Real NearestLegal(Real x) override {
    return std::fmin(3.0L, std::fmax(0.0L, std::nearbyint(x)));
  }
  Real IthValue(int32_t i) override { return static_cast<Real>(i - 1); }
  Real PDF(Real x) override {
    static const Real p[] = {0.125L, 0.375L, 0.375L, 0.125L};
    return LegalValue(x) ? p[static_cast<int>(x)] : 0;
  }
  Real CDF(Real x) override {
    if (x < 0) return 0;
    static const Real c[] = {0.125L, 0.5L, 0.875L, 1};
    return c[static_cast<int>(std::fmin(3.0L, std::floor(x)))];
  }
};

// Exponential with rate 1 on [0, 50].
class UnitExponentialRV : public GenericRV {
 public:
  UnitExponentialRV() {
    Kind = RVKind::Continuous;
    LowerBound = 0;
    UpperBound = 50;
    MarkClosedForm({Fn::PDF, Fn::CDF, Fn::InverseCDF});
    Initialized = true;
  }
  Real PDF(Real x) override { return x < 0 ? 0 : std::exp(-x); }
  Real CDF(Real x) override { return x <= 0 ? 0 : 1 - std::exp(-x); }
  Real InverseCDF(Real p) override { return -std::log1p(-p); }
};

TEST(GoodnessOfFit, DiscreteBinsMatchThePrintedTable) {
  test::CapturedConsole console;
  ThreeCoinsRV rv;
  // Eight counts: one 0, one 1, four 2s, two 3s.
  const std::vector<Real> x = {0, 0, 1, 2, 2, 2, 2, 3, 3};  // x[0] unused
  std::vector<Real> edges(10), props(10);
  // From 4 bins: the quantiles at 1/4, 2/4, 3/4 are 1, 1, 2; the repeated
  // edge goes, leaving the bins (.., 1], (1, 2], (2, 3].
  const int b = BuildGofBins(rv, 8, 4, true, edges.data());
  ASSERT_EQ(b, 3);
  EXPECT_EQ(edges[0], 0);
  EXPECT_EQ(edges[1], 1);
  EXPECT_EQ(edges[2], 2);
  EXPECT_EQ(edges[3], 3);
  CountIntoBins(8, x.data(), b, edges.data(), props.data());
  EXPECT_EQ(props[1], 0.25L);  // 0 and 1: bin 1 holds everything up to its upper edge
  EXPECT_EQ(props[2], 0.5L);
  EXPECT_EQ(props[3], 0.25L);
  // The table prints expected counts 8 P(i) = 4, 3, 1 and observed 2, 4, 2;
  // by hand, (2-4)^2/4 + (4-3)^2/3 + (2-1)^2/1 = 7/3.
  EXPECT_EQ(8 * GofBinProbability(rv, 1, edges.data()), 4);
  EXPECT_EQ(8 * GofBinProbability(rv, 2, edges.data()), 3);
  EXPECT_EQ(8 * GofBinProbability(rv, 3, edges.data()), 1);
  EXPECT_NEAR_REAL(8 * GofChiSquare(rv, b, edges.data(), props.data()), 7.0L / 3, 1e-15L);
  // BinsChiSquare leaves out P(X = 0), the mass at the lowest edge, and so
  // disagrees with the table: 8 ((.25-.375)^2/.375 + (.5-.375)^2/.375 +
  // (.25-.125)^2/.125) = 5/3.
  EXPECT_NEAR_REAL(8 * rv.BinsChiSquare(b, edges.data(), props.data()), 5.0L / 3, 1e-15L);
  EXPECT_EQ(console.Output(), "");
}

TEST(GoodnessOfFit, ContinuousStatisticIsUnchanged) {
  test::CapturedConsole console;
  UnitExponentialRV rv;
  // 100 scores at the midpoints of the probability scale: x_j = -ln(1 - (j-.5)/100).
  std::vector<Real> x(101);
  for (int j = 1; j <= 100; ++j) x[static_cast<std::size_t>(j)] = -std::log1p(-(j - 0.5L) / 100);
  x[7] = 60;  // one score above the upper bound: the tail bin counts it
  std::vector<Real> edges(20), props(20);
  const int b = BuildGofBins(rv, 100, -1, true, edges.data());
  ASSERT_EQ(b, 10);  // sqrt(100) - 0.5 = 9.5 rounds to the even 10
  EXPECT_EQ(edges[0], 0);
  EXPECT_EQ(edges[10], 50);
  EXPECT_NEAR_REAL(edges[5], std::log(2.0L), 1e-15L);
  CountIntoBins(100, x.data(), b, edges.data(), props.data());
  Real sum = 0;
  for (int i = 1; i <= b; ++i) sum += props[static_cast<std::size_t>(i)];
  EXPECT_NEAR_REAL(sum, 0.99L, 1e-15L);
  // CDF(edge 0) = 0, so both ways give the same sum, tail bin included.
  EXPECT_EQ(GofChiSquare(rv, b, edges.data(), props.data()),
            rv.BinsChiSquare(b, edges.data(), props.data()));
}

TEST(GoodnessOfFit, TailBinOnlyWhenProportionsFallShortOfOne) {
  UnitExponentialRV rv;
  const Real edges[] = {0, std::log(2.0L), 50};
  // Within the tolerance of summing to 1: no tail bin, as in BinsChiSquare.
  const Real nearlyAll[] = {0, 0.5L, 0.5L - 5e-13L};
  EXPECT_EQ(GofChiSquare(rv, 2, edges, nearlyAll), rv.BinsChiSquare(2, edges, nearlyAll));
  EXPECT_NEAR_REAL(GofChiSquare(rv, 2, edges, nearlyAll), 0, 1e-20L);
  // 0.1 missing: the tail above the last edge (10) expects e^-10 and
  // observes 0.1.
  const Real edgesTo10[] = {0, std::log(2.0L), 10};
  const Real short_[] = {0, 0.45L, 0.45L};
  const Real t = std::exp(-10.0L);
  const Real expected = 0.05L * 0.05L / 0.5L + (0.05L - t) * (0.05L - t) / (0.5L - t) +
                        (0.1L - t) * (0.1L - t) / t;
  EXPECT_NEAR_REAL(GofChiSquare(rv, 2, edgesTo10, short_) / expected, 1, 1e-15L);
}

TEST(GoodnessOfFit, EqualWidthBinsAndSparseBinsMerged) {
  UnitExponentialRV rv;
  std::vector<Real> edges(20);
  // Ten bins of width 5 on [0, 50]; with 10 observations the bins above 5
  // expect 10 (exp(-5) - exp(-10)) = 0.067 and less: those that expect at most
  // 0.01 merge into the next, and the top ones go.
  const int b = BuildGofBins(rv, 10, 10, false, edges.data());
  // Expected per bin: bin 1 9.93, bin 2 0.067, bin 3 0.00045 (merged away), ...
  ASSERT_EQ(b, 2);
  EXPECT_EQ(edges[0], 0);
  EXPECT_EQ(edges[1], 5);
  EXPECT_EQ(edges[2], 10);
}

TEST(GoodnessOfFit, ScoresOnAnEdgeCountInTheLowerBin) {
  const Real edges[] = {0, 1, 2, 3};
  // Below edge 0 counts in bin 1; above the last edge in no bin.
  const Real x[] = {0, -5, 1, 1.5L, 2, 3, 4};
  Real props[4] = {};
  CountIntoBins(6, x, 3, edges, props);
  EXPECT_EQ(props[1], 2.0L / 6);
  EXPECT_EQ(props[2], 2.0L / 6);
  EXPECT_EQ(props[3], 1.0L / 6);
  // Edges out of order are counted by the definition itself.
  const Real unordered[] = {0, 2, 1, 3};
  CountIntoBins(6, x, 3, unordered, props);
  EXPECT_EQ(props[1], 4.0L / 6);  // -5, 1, 1.5, 2
  EXPECT_EQ(props[2], 0);         // above 2 and at most 1: none
  EXPECT_EQ(props[3], 3.0L / 6);  // above 1 and at most 3: 1.5, 2, 3
}

// Many bins, tied edges and scores on, between, below and above the edges,
// over the whole extended range (signed zeros, subnormals, infinities): each
// score counts in the first bin whose upper edge is at least the score,
// counted here by that definition bin by bin.
TEST(GoodnessOfFit, EveryBinCountMatchesTheDefinition) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real tiny = std::numeric_limits<Real>::denorm_min();
  const std::vector<Real> pool = {-inf, -1e4000L, -2.5L, -3 * tiny, -tiny, -0.0L, 0.0L, tiny,
                                  2 * tiny, 1e-4940L, 0.75L, 3, 1e300L, 1e4000L, inf};
  std::mt19937_64 gen(77);
  const auto draw = [&] {
    return gen() % 3 == 0 ? pool[gen() % pool.size()] : static_cast<Real>(gen() % 60) / 4 - 5.1L;
  };
  for (int b : {1, 2, 3, 7, 8, 9, 64, 77, 256, 257, 300}) {
    SCOPED_TRACE(b);
    std::vector<Real> edges(static_cast<std::size_t>(b) + 1);
    for (int i = 1; i <= b; ++i) edges[static_cast<std::size_t>(i)] = draw();
    std::sort(edges.begin() + 1, edges.end());
    const int n = 600;
    std::vector<Real> x(n + 1);
    for (int j = 1; j <= n; ++j)
      x[static_cast<std::size_t>(j)] =
          j % 3 == 0 ? edges[1 + gen() % static_cast<unsigned>(b)] : draw();
    std::vector<Real> props(static_cast<std::size_t>(b) + 1);
    CountIntoBins(n, x.data(), b, edges.data(), props.data());
    for (int i = 1; i <= b; ++i) {
      int count = 0;
      for (int j = 1; j <= n; ++j) {
        const Real v = x[static_cast<std::size_t>(j)];
        bool inBin = v <= edges[static_cast<std::size_t>(i)];
        for (int k = 1; k < i; ++k) inBin = inBin && v > edges[static_cast<std::size_t>(k)];
        count += inBin;
      }
      EXPECT_EQ(props[static_cast<std::size_t>(i)], static_cast<Real>(count) / n) << "bin " << i;
    }
  }
}

TEST(GoodnessOfFit, TooFewObservationsGiveNoBins) {
  UnitExponentialRV rv;
  std::vector<Real> edges(4);
  EXPECT_EQ(BuildGofBins(rv, 0, 0, true, edges.data()), 0);
}

}  // namespace
}  // namespace kestrum
