// Information criteria, Akaike weights and the distance statistics of the
// empirical distribution function, against values worked out by hand from
// their definitions on small cases.
#include <gtest/gtest.h>

#include "NearReal.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "app/ModelComparison.hpp"
#include "distributions/families/Normal.hpp"

using namespace kestrum;

namespace {

TEST(ModelComparison, InformationCriteria) {
  const InformationCriteria c = Criteria(100, 2, 50);
  EXPECT_DOUBLE_EQ(static_cast<double>(c.AIC), 104.0);
  EXPECT_NEAR_REAL(c.AICc, 104.255319148936, 1e-11);  // 104 + 12/47
  EXPECT_NEAR_REAL(c.BIC, 107.824046010856, 1e-11);   // 100 + 2 ln 50
  // Too few scores for the small-sample correction.
  EXPECT_TRUE(std::isnan(Criteria(10, 2, 3).AICc));
}

TEST(ModelComparison, AkaikeWeightsSumToOneAndFavourTheLowestCriterion) {
  const std::vector<Real> w = AkaikeWeights({102, 100, 110, NAN});
  ASSERT_EQ(w.size(), 4u);
  // exp(-delta/2) for deltas 2, 0, 10: e^-1, 1, e^-5 over their sum.
  const double sum = 1 + std::exp(-1.0) + std::exp(-5.0);
  EXPECT_NEAR_REAL(w[0], std::exp(-1.0) / sum, 1e-15);
  EXPECT_NEAR_REAL(w[1], 1 / sum, 1e-15);
  EXPECT_NEAR_REAL(w[2], std::exp(-5.0) / sum, 1e-15);
  EXPECT_EQ(w[3], 0);
  const std::vector<Real> none = AkaikeWeights({NAN});
  EXPECT_EQ(none[0], 0);
}

TEST(ModelComparison, EdfStatisticsOfASmallUniformSample) {
  // u = 0.1, 0.4, 0.7: D = max over i of i/n - u_i and u_i - (i-1)/n = 0.3;
  // W^2 = 1/36 + (0.1 - 1/6)^2 + (0.4 - 1/2)^2 + (0.7 - 5/6)^2 = 0.06;
  // A^2 = -3 - [1 ln(0.1 * 0.3) + 3 ln(0.4 * 0.6) + 5 ln(0.7 * 0.9)] / 3.
  const EdfStatistics s = EdfFromUniforms({0.1L, 0.4L, 0.7L});
  EXPECT_NEAR_REAL(s.D, 0.3, 1e-15);
  EXPECT_NEAR_REAL(s.W2, 0.06, 1e-15);
  EXPECT_NEAR_REAL(s.A2, 0.3660280874077375, 1e-14);
  // A score where the fitted distribution function is 1: A^2 is infinite.
  EXPECT_TRUE(std::isinf(EdfFromUniforms({0.2L, 1}).A2));
}

TEST(ModelComparison, EdfStatisticsThroughAFittedDistribution) {
  NormalRV normal;
  normal.Init(10, 2);
  // Unsorted scores; u = Phi((x - 10)/2) from the error function.
  const Real x[] = {0, 13, 8, 10.5L};
  std::vector<Real> u;
  for (Real v : {8.0L, 10.5L, 13.0L}) u.push_back(0.5L * std::erfc(-(v - 10) / (2 * std::sqrt(2.0L))));
  const EdfStatistics expected = EdfFromUniforms(u);
  const EdfStatistics s = EdfStatisticsOf(normal, 3, x);
  // The family's distribution function (AS 66) is accurate to about 1e-9.
  EXPECT_NEAR_REAL(s.D, expected.D, 1e-9);
  EXPECT_NEAR_REAL(s.W2, expected.W2, 1e-9);
  EXPECT_NEAR_REAL(s.A2, expected.A2, 1e-8);
  // The largest gap is just above the last score: Phi(1.5) - 2/3.
  EXPECT_NEAR_REAL(s.D, 0.2665261320644753, 1e-9);
}

}  // namespace
