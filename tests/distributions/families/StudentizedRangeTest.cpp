// The studentized range against values of its defining double integral
// computed in 24-digit arithmetic (tests/reference/studentized_range.py), and
// for two samples against its closed relation to Student's t:
// P(Q <= q) = 2 T_v(q / sqrt 2) - 1, density sqrt 2 t_v(q / sqrt 2).
#include <gtest/gtest.h>

#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <string>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

struct Reference {
  int df;
  int samples;
  Real q;
  Real below;  // P(Q <= q)
  Real above;  // P(Q > q)
};

constexpr Reference References[] = {
#include "../../reference/StudentizedRangeTable.hpp"
};

std::string Spec(int df, int samples) {
  return "StudRng(" + std::to_string(df) + "," + std::to_string(samples) + ")";
}

// Both tails keep their digits: the upper one relatively, down to 1e-7 here.
TEST(StudentizedRange, MatchesTheDefiningIntegralInBothTails) {
  for (const Reference& c : References) {
    auto rv = Make(Spec(c.df, c.samples));
    ASSERT_TRUE(rv);
    const Real p = rv->CDF(c.q);
    SCOPED_TRACE(Spec(c.df, c.samples) + " at " + std::to_string(static_cast<double>(c.q)));
    EXPECT_NEAR(p, c.below, 1e-12L * c.below + 2e-14L);  // the range tables hold doubles
    EXPECT_NEAR(1 - p, c.above, 1e-10L * c.above + 1e-18L);
  }
}

TEST(StudentizedRange, TwoSamplesFollowStudentsT) {
  for (int df : {1, 2, 5, 10, 1000, 30000}) {
    auto rv = Make(Spec(df, 2));
    ASSERT_TRUE(rv);
    const boost::math::students_t_distribution<long double> t(df);
    for (Real q : {0.01L, 0.5L, 2.5L, 6.0L, 15.0L}) {
      SCOPED_TRACE(Spec(df, 2) + " at " + std::to_string(static_cast<double>(q)));
      const Real x = q / std::sqrt(2.0L);
      const Real above = 2 * cdf(complement(t, x));
      if (above < 1e-30L) continue;
      EXPECT_NEAR(rv->CDF(q), 1 - above, 2e-15L);
      EXPECT_NEAR(1 - rv->CDF(q), above, 1e-11L * above + 1e-18L);
      EXPECT_NEAR(rv->PDF(q), std::sqrt(2.0L) * pdf(t, x), 1e-11L * pdf(t, x) + 1e-18L);
    }
  }
}

// Q = R / s with R and s independent. The range of two normal values has
// E[R] = 2/sqrt(pi) and E[R^2] = 2, of three E[R] = 3/sqrt(pi);
// E[1/s] = sqrt(v/2) Gamma((v-1)/2) / Gamma(v/2), E[1/s^2] = v/(v-2).
// With one degree of freedom there is no mean, with two no variance.
TEST(StudentizedRange, MomentsAreThoseOfTheRangeOverTheScale) {
  const Real rootPi = std::sqrt(3.14159265358979323846L);
  for (int df : {3, 10, 200}) {
    const Real v = df;
    const Real inverseScale = std::sqrt(v / 2) * std::exp(std::lgamma((v - 1) / 2) - std::lgamma(v / 2));
    auto two = Make(Spec(df, 2));
    auto three = Make(Spec(df, 3));
    ASSERT_TRUE(two && three);
    const Real mean = 2 / rootPi * inverseScale;
    EXPECT_NEAR_REAL(two->Mean(), mean, 2e-12L) << df;
    EXPECT_NEAR_REAL(two->Variance(), 2 * v / (v - 2) - mean * mean, 5e-12L) << df;
    EXPECT_NEAR_REAL(three->Mean(), 3 / rootPi * inverseScale, 2e-12L) << df;
  }
  CapturedConsole console;
  auto one = Make("StudRng(1,3)");
  auto two = Make("StudRng(2,3)");
  ASSERT_TRUE(one && two);
  (void)one->Mean();
  EXPECT_EQ(LastWarningCode, 7);
  (void)two->Variance();
  EXPECT_EQ(LastWarningCode, 7);
  EXPECT_NE(console.Output().find("Requested infinite mean of StudRng distribution."), std::string::npos);
  EXPECT_NE(console.Output().find("Requested infinite variance of StudRng distribution."), std::string::npos);
}

// The density is the derivative of the distribution function.
TEST(StudentizedRange, DensityIsTheSlopeOfTheDistributionFunction) {
  auto rv = Make("StudRng(7,6)");
  ASSERT_TRUE(rv);
  for (Real q : {0.8L, 3.0L, 5.5L, 11.0L}) {
    const Real h = 1e-4L * q;
    const Real slope = (rv->CDF(q + h) - rv->CDF(q - h)) / (2 * h);
    EXPECT_NEAR(rv->PDF(q), slope, 1e-7L * slope + 1e-15L) << q;
  }
}

// One degree of freedom puts the upper bound (the point 1e-10 below the
// top) near 1.35e10, far beyond the first bracket of the quantile search;
// such legal parameters make a working distribution.
TEST(StudentizedRange, FewDegreesOfFreedomAreMade) {
  for (const char* spec : {"StudRng(1,3)", "StudRng(1,50)", "StudRng(2,100)"}) {
    CapturedConsole console;
    auto rv = Make(spec);
    ASSERT_TRUE(rv) << spec;
    EXPECT_NEAR_REAL(1 - rv->CDF(rv->UpperBound), 1e-10L, 1e-13L) << spec;
    EXPECT_NEAR_REAL(rv->CDF(rv->InverseCDF(0.999L)), 0.999L, 1e-8L) << spec;  // the search's tolerance
    EXPECT_EQ(console.Output(), "") << spec;
  }
}

}  // namespace
