// The order-statistic and race families against independent references:
// the iid order statistic's distribution function is the regularised
// incomplete beta I_F(i, n - i + 1) and its density the beta form, both from
// Boost.Math; the minimum of independent components is 1 - prod(1 - F_j) and
// the i-th of them a sum over the subsets of components, enumerated here;
// the exponential order statistic's moments are sums of the exponential
// spacings; MinBound is min(1, F1 + F2) of its racers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../families/FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/derived/MinBound.hpp"
#include "distributions/derived/OrdBinary.hpp"
#include "distributions/derived/Order.hpp"
#include "distributions/derived/OrderIID.hpp"
#include "distributions/families/Normal.hpp"
#include "random/RNG.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/special_functions/beta.hpp>
#endif

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::MakeAs;
using kestrum::test::StopCode;

namespace {

Real RelErr(Real got, Real want) { return want == 0 ? std::fabs(got) : std::fabs(got - want) / std::fabs(want); }

#ifdef KESTRUM_HAVE_BOOST
// Both tails of the iid order statistic against the incomplete beta: the
// distribution function relative to I_F(i, n-i+1), its complement relative to
// the complementary integral, at points from the far lower tail to the far
// upper tail. A uniform basis makes F the point itself.
struct IIDCase {
  int i, n;
};
class OrderIIDAgainstBeta : public testing::TestWithParam<IIDCase> {};

TEST_P(OrderIIDAgainstBeta, BothTailsKeepTheirRelativeDigits) {
  const auto [i, n] = GetParam();
  auto rv = Make("OrderIID(" + std::to_string(i) + "," + std::to_string(n) + ",Uniform(0,1))");
  ASSERT_TRUE(rv);
  const long double a = i, b = n - i + 1;
  const long double mean = a / (a + b), sd = std::sqrt(a * b / ((a + b) * (a + b) * (a + b + 1)));
  Real worst = 0;
  for (int z = -12; z <= 12; ++z) {
    const long double x = mean + z * sd;
    if (!(x > 0 && x < 1)) continue;
    const long double want = boost::math::ibeta(a, b, x);
    const long double wantC = boost::math::ibetac(a, b, x);
    if (want < 1e-300L || wantC < 1e-300L) continue;
    const Real got = rv->CDF(x);
    worst = std::max(worst, std::min(RelErr(got, want), std::fabs(got - want)) == 0 ? 0 : RelErr(got, want));
    if (want < 0.5L) EXPECT_LT(RelErr(got, want), 1e-14L) << "x " << static_cast<double>(x);
    else EXPECT_LT(RelErr(1 - got, wantC), 1e-13L + 1e-19L / wantC) << "x " << static_cast<double>(x);
    // The beta form of the density: n C(n-1, i-1) x^(i-1) (1-x)^(n-i).
    const long double dens = boost::math::ibeta_derivative(a, b, x);
    EXPECT_LT(RelErr(rv->PDF(x), dens), 1e-14L) << "x " << static_cast<double>(x);
  }
}

INSTANTIATE_TEST_SUITE_P(OrdersAndSizes, OrderIIDAgainstBeta,
                         testing::Values(IIDCase{1, 1}, IIDCase{1, 7}, IIDCase{7, 7}, IIDCase{3, 10},
                                         IIDCase{1, 2000}, IIDCase{2, 3000}, IIDCase{1500, 3000},
                                         IIDCase{2999, 3000}, IIDCase{3000, 3000}, IIDCase{100, 30000}),
                         [](const auto& info) {
                           std::string name(1, 'i');
                           name += std::to_string(info.param.i);
                           name += "_n";
                           name += std::to_string(info.param.n);
                           return name;
                         });

TEST(OrdBinary, PooledDrawsOfOneBasisAreTheOrderStatisticOfTheWholeSample) {
  // n1 + n2 draws from one distribution: I_F(i, n1 + n2 - i + 1), in both
  // tails, with thousands of draws on each side.
  for (auto [i, n1, n2] : {std::tuple{1, 1500, 1500}, std::tuple{1500, 1000, 2000}, std::tuple{2990, 1500, 1500},
                           std::tuple{4, 3, 5}}) {
    auto rv = Make("OrdBinary(" + std::to_string(i) + "," + std::to_string(n1) + ",Uniform(0,1)," +
                   std::to_string(n2) + ",Uniform(0,1))");
    ASSERT_TRUE(rv);
    const long double a = i, b = n1 + n2 - i + 1;
    const long double mean = a / (a + b), sd = std::sqrt(a * b / ((a + b) * (a + b) * (a + b + 1)));
    for (int z = -8; z <= 8; z += 2) {
      const long double x = mean + z * sd;
      if (!(x > rv->LowerBound && x < rv->UpperBound && x > 0 && x < 1)) continue;
      const long double want = boost::math::ibeta(a, b, x), wantC = boost::math::ibetac(a, b, x);
      const Real got = rv->CDF(x);
      if (want < 0.5L) EXPECT_LT(RelErr(got, want), 1e-13L) << i << " " << n1 << " " << n2 << " x " << (double)x;
      else EXPECT_LT(RelErr(1 - got, wantC), 1e-13L + 1e-19L / wantC) << i << " " << n1 << " " << n2;
      EXPECT_LT(RelErr(rv->PDF(x), boost::math::ibeta_derivative(a, b, x)), 1e-13L) << i << " " << n1 << " " << n2;
    }
  }
}
#endif

TEST(OrderIID, EdgeOrdersAndTheSpecifiedCases) {
  auto one = Make("OrderIID(1,1,Normal(0,1))");
  auto basis = Make("Normal(0,1)");
  for (Real x : {-3.0L, -0.5L, 0.0L, 1.25L}) {
    EXPECT_NEAR(static_cast<double>(one->CDF(x)), static_cast<double>(basis->CDF(x)), 1e-18);
    EXPECT_NEAR(static_cast<double>(one->PDF(x)), static_cast<double>(basis->PDF(x)), 1e-18);
  }
  auto median = MakeAs<OrderIIDRV>("OrderIID(2,3,Uniform(0,1))");
  EXPECT_TRUE(median->UseUpper);
  EXPECT_NEAR(static_cast<double>(median->CDF(0.5L)), 0.5, 1e-18);
  EXPECT_EQ(median->Description, "OrderIID(2,3,Uniform(0,1))");
  // The minimum of three normals: 1 - (1 - Phi)^3 and its density.
  auto min3 = Make("OrderIID(1,3,Normal(0,1))");
  for (Real x : {-2.0L, 0.3L}) {
    const Real F = basis->CDF(x);
    EXPECT_NEAR(static_cast<double>(min3->CDF(x)), static_cast<double>(1 - std::pow(1 - F, 3)), 1e-17);
    EXPECT_NEAR(static_cast<double>(min3->PDF(x)), static_cast<double>(3 * std::pow(1 - F, 2) * basis->PDF(x)), 1e-17);
  }
  // The bounds hold all but 1e-6 of each tail.
  EXPECT_NEAR(static_cast<double>(min3->CDF(min3->LowerBound)), 1e-6, 1e-8);
  EXPECT_NEAR(static_cast<double>(1 - min3->CDF(min3->UpperBound)), 1e-6, 1e-8);
}

TEST(OrderStatistics, RefusalsAndFactoryMessages) {
  struct Case {
    const char* spec;
    const char* output;
  };
  const Case cases[] = {
      {"OrderIID(4,3,Normal(0,1))", "   Warning:  Illegal order statistic &/or sample size.\n"},
      {"OrderIID(0,3,Normal(0,1))", "   Warning:  Illegal order statistic &/or sample size.\n"},
      {"OrderIID(1,3)", "   Warning:  OrderIID distribution requires 3 parameters.\n"},
      {"OrderIID(1,3,Normal(0,-1))",
       "   Warning:  Trying to initialize Normal distrib. with negative/zero standard deviation.\n"
       "Error initializing OrderIID Basis distribution.\n"},
      {"OrdExp(1,4)", "   Warning:  OrdExp distribution requires 3 parameters.\n"},
      {"OrdExp(1,4,-2)", "   Warning:  Trying to initialize Exponential distrib. with negative rate.\n"},
      {"OrdExp(5,4,2)", "   Warning:  Illegal order statistic &/or sample size.\n"},
      {"Order(1)", "   Warning:  Order distribution requires at least 2 parameters.\n"},
      {"Order(3,Normal(0,1),Normal(1,1))", "   Warning:  Illegal order statistic &/or sample size.\n"},
      {"Order(1,Normal(0,1),Normal(1,-1))",
       "   Warning:  Trying to initialize Normal distrib. with negative/zero standard deviation.\n"
       "Error initializing Order Basis distribution.\n"},
      {"OrdBinary(1,1,Normal(0,1),1)", "   Warning:  OrdBinary distribution requires 5 parameters.\n"},
      {"OrdBinary(5,2,Normal(0,1),2,Normal(0,1))",
       "   Warning:  Illegal for OrdBinary statistic &/or sample size.\n"},
      {"OrdBinary(1,2,Normal(0,1),2,Nosuch(1))",
       "   Warning:  Unrecognized distribution family: Nosuch\nError initializing OrdBinary Basis distribution.\n"},
      {"MinBound(Normal(0,1))", "   Warning:  MinBound distribution requires 2 parameters.\n"},
      {"MinBound(Normal(0,1),Normal(0,0))",
       "   Warning:  Trying to initialize Normal distrib. with negative/zero standard deviation.\n"
       "Error initializing MinBound Y distribution.\n"},
      {"MinBound(Normal(0,1),Poisson(2))", "   Warning:  MinBound racers must have the same distribution type.\n"},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    std::unique_ptr<GenericRV> rv;
    LastWarningCode = 0;
    EXPECT_FALSE(MakeDistributionOK(rv, c.spec)) << c.spec;
    EXPECT_NE(LastWarningCode, 0) << c.spec;
    // The registry adds its own line after a refusal of the family's (a
    // wrong count is its own message).
    const std::string spec = c.spec;
    std::string want = c.output;
    if (want.find(" distribution requires ") == std::string::npos) {
      want += "   Warning:  Unrecognized or improperly specified distribution family: ";
      want += spec.substr(0, spec.find('('));
      want += '\n';
    }
    EXPECT_EQ(console.Output(), want) << c.spec;
  }
}

TEST(OrderStatistics, AnUninitialisedComponentStopsTheRunWithCode1) {
  CapturedConsole console;
  OrderIIDRV rv;
  rv.Basis.Own(std::make_unique<NormalRV>());
  EXPECT_EQ(StopCode([&] { rv.Init(1, 2); }), 1);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to initialize OrderIID distrib. before its basis distribs.\n");
  MinBoundRV mb;
  EXPECT_EQ(StopCode([&] { mb.Init(); }), 1);
}

TEST(OrdExp, MomentsAreSumsOfTheExponentialSpacingsAndFollowTheFittedRate) {
  auto small = Make("OrdExp(1,4,2)");
  EXPECT_NEAR(static_cast<double>(small->Mean()), 0.125, 1e-18);
  EXPECT_NEAR(static_cast<double>(small->Variance()), 1.0 / 64, 1e-18);
  auto rv = MakeAs<OrdExpRV>("OrdExp(3,10,2)");
  EXPECT_EQ(rv->Description, "OrdExp(3,10,2)");
  EXPECT_EQ(rv->FitControl, "FFR");
  EXPECT_EQ(rv->NParms, 3);
  const Real mean = (1.0L / 10 + 1.0L / 9 + 1.0L / 8) / 2;
  const Real var = (1.0L / 100 + 1.0L / 81 + 1.0L / 64) / 4;
  EXPECT_NEAR(static_cast<double>(rv->Mean()), static_cast<double>(mean), 1e-18);
  EXPECT_NEAR(static_cast<double>(rv->Variance()), static_cast<double>(var), 1e-18);
  // Changing the rate through the parameter index moves the moments with it.
  rv->ResetParm(3, 4);
  EXPECT_EQ(rv->Description, "OrdExp(3,10,4)");
  EXPECT_NEAR(static_cast<double>(rv->Mean()), static_cast<double>(mean / 2), 1e-18);
  // The distribution function is the third of ten exponential(4) draws.
  const Real x = 0.07L, F = 1 - std::exp(-4 * x);
  Real below = 0;  // fewer than 3 at or below x
  for (int j = 0; j < 3; ++j) below += std::tgamma(11.0L) / (std::tgamma(j + 1.0L) * std::tgamma(11.0L - j)) *
                                        std::pow(F, j) * std::pow(1 - F, 10 - j);
  EXPECT_NEAR(static_cast<double>(rv->CDF(x)), static_cast<double>(1 - below), 1e-17);
}

// The i-th of independent components by brute force over the subsets of
// components at or below x.
Real OrderBySubsets(const std::vector<Real>& F, int i) {
  const int n = static_cast<int>(F.size());
  Real total = 0;
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (__builtin_popcount(mask) < i) continue;
    Real p = 1;
    for (int j = 0; j < n; ++j) p *= (mask >> j & 1) ? F[j] : 1 - F[j];
    total += p;
  }
  return total;
}

TEST(Order, EveryOrderOfDifferentComponentsAgreesWithTheSumOverSubsets) {
  const std::vector<std::string> parts = {"Normal(0,1)", "Exponential(2)", "Uniform(-1,2)", "Normal(0.5,3)",
                                          "Logistic(0,1)"};
  std::vector<std::unique_ptr<GenericRV>> comps;
  std::string list;
  for (const auto& p : parts) {
    comps.push_back(Make(p));
    list += "," + p;
  }
  for (int i = 1; i <= 5; ++i) {
    auto rv = Make("Order(" + std::to_string(i) + list + ")");
    ASSERT_TRUE(rv);
    for (Real x : {-0.8L, 0.1L, 0.6L, 1.7L}) {
      std::vector<Real> F;
      for (auto& c : comps) F.push_back(c->CDF(x));
      EXPECT_NEAR(static_cast<double>(rv->CDF(x)), static_cast<double>(OrderBySubsets(F, i)), 1e-17) << i;
    }
  }
  // The minimum of two exponentials is the exponential of the summed rates.
  auto race = Make("Order(1,Exponential(1),Exponential(2))");
  for (Real x : {0.01L, 0.5L, 2.0L}) EXPECT_NEAR(static_cast<double>(race->CDF(x)), static_cast<double>(1 - std::exp(-3 * x)), 1e-18);
  // The minimum of as many components as a specification can hold:
  // 1 - prod(1 - F_j).
  std::string many = "Order(1";
  for (int j = 1; j <= 19; ++j) many += ",Normal(" + std::to_string(j % 5) + ",2)";
  auto m = Make(many + ")");
  for (Real x : {-6.0L, -1.0L, 0.5L}) {
    Real survive = 1;
    for (int j = 1; j <= 19; ++j) survive *= 1 - Make("Normal(" + std::to_string(j % 5) + ",2)")->CDF(x);
    EXPECT_LT(RelErr(m->CDF(x), 1 - survive), 1e-16L) << static_cast<double>(x);
  }
}

TEST(Order, SubsetWalkVisitsEverySubsetInOrder) {
  std::vector<bool> flags;
  FirstSample(flags, 4, 2);
  std::vector<std::string> seen;
  do {
    std::string s;
    for (int j = 1; j <= 4; ++j) if (flags[static_cast<std::size_t>(j)]) s += std::to_string(j);
    seen.push_back(s);
  } while (NextSample(flags, 4, 2));
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "13", "14", "23", "24", "34"}));
  CapturedConsole console;
  EXPECT_FALSE(NextSample(flags, 2, 3));
  EXPECT_EQ(console.Output(), "   Warning:  Sample size exceeds population size in NextSample.\n");
}

TEST(OrdBinary, SmallCasesAndASecondSampleOfNone) {
  auto two = Make("OrdBinary(1,1,Uniform(0,1),1,Uniform(0,1))");
  EXPECT_NEAR(static_cast<double>(two->CDF(0.5L)), 0.75, 1e-18);
  // The i-th of draws from two different components, by enumerating counts.
  auto mixed = MakeAs<OrdBinaryRV>("OrdBinary(3,4,Normal(0,1),3,Exponential(1))");
  auto n = Make("Normal(0,1)");
  for (Real x : {0.2L, 0.9L, 2.0L}) {
    const Real p1 = n->CDF(x), p2 = 1 - std::exp(-x);
    std::vector<Real> F(4, p1);
    F.insert(F.end(), 3, p2);
    EXPECT_NEAR(static_cast<double>(mixed->CDF(x)), static_cast<double>(OrderBySubsets(F, 3)), 1e-17);
  }
  EXPECT_EQ(mixed->Description, "OrdBinary(3,4,Normal(0,1),3,Exponential(1))");
  // With no draws from the second component it is the iid order statistic
  // of the first.
  auto none = Make("OrdBinary(3,10,Normal(0,1),0,Uniform(0,1))");
  auto iid = Make("OrderIID(3,10,Normal(0,1))");
  for (Real x : {-1.5L, -0.7L, 0.0L}) EXPECT_LT(RelErr(none->CDF(x), iid->CDF(x)), 1e-15L);
}

TEST(MinBound, IsTheSumOfTheRacersCappedAtOne) {
  auto rv = Make("MinBound(Exponential(1),Exponential(1))");
  EXPECT_NEAR(static_cast<double>(rv->UpperBound), std::log(2.0), 1e-15);
  for (Real x : {0.1L, 0.5L, 0.69L, 1.0L}) {
    const Real s = 2 * (1 - std::exp(-x));
    EXPECT_NEAR(static_cast<double>(rv->CDF(x)), static_cast<double>(std::min<Real>(1, s)), 1e-18);
  }
  auto two = Make("MinBound(Normal(0,1),Gamma(2,1))");
  auto a = Make("Normal(0,1)");
  auto b = Make("Gamma(2,1)");
  for (Real x : {-1.0L, 0.2L, 0.8L}) {
    const Real s = a->CDF(x) + b->CDF(x);
    EXPECT_NEAR(static_cast<double>(two->CDF(x)), static_cast<double>(std::min<Real>(1, s)), 1e-18);
    if (s < 1) {
      EXPECT_NEAR(static_cast<double>(two->PDF(x)), static_cast<double>(a->PDF(x) + b->PDF(x)), 1e-18);
    }
  }
}

TEST(OrderStatistics, ParametersComposeByIndexRanges) {
  CapturedConsole console;
  auto iid = Make("OrderIID(2,5,Normal(3,2))");
  EXPECT_EQ(iid->FitControl, "FFRR");
  EXPECT_EQ(iid->NParms, 4);
  EXPECT_EQ(iid->ithParm(1), 2);
  EXPECT_EQ(iid->ithParm(2), 5);
  EXPECT_EQ(iid->ithParm(4), 2);
  iid->ithParm(5);  // handed to the basis, which warns
  EXPECT_EQ(console.Output(), "   Warning:  Tried to retrieve illegal parameter in Normal\n");
  console.Clear();
  iid->ResetParm(5, 1);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to reset illegal parameter of OrderIID\n");
  iid->ResetParm(2, 7.4L);  // a size is rounded
  EXPECT_EQ(iid->Description, "OrderIID(2,7,Normal(3,2))");

  auto order = Make("Order(2,Normal(0,1),Exponential(2),Uniform(0,1))");
  EXPECT_EQ(order->FitControl, "FRRRRR");
  EXPECT_EQ(order->ithParm(4), 2);
  EXPECT_EQ(order->ithParm(6), 1);
  console.Clear();
  EXPECT_EQ(order->ithParm(7), 0);
  EXPECT_EQ(console.Output(), "");
  order->ResetParm(7, 1);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to reset illegal parameter of Order\n");
  order->ResetParm(4, 3);
  EXPECT_EQ(order->Description, "Order(2,Normal(0,1),Exponential(3),Uniform(0,1))");

  auto bin = Make("OrdBinary(2,3,Normal(0,1),4,Gamma(2,1))");
  EXPECT_EQ(bin->FitControl, "FFRRFIR");
  const Real want[] = {2, 3, 0, 1, 4, 2, 1};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(bin->ithParm(static_cast<int16_t>(i)), want[i - 1]) << i;
  console.Clear();
  EXPECT_EQ(bin->ithParm(8), 0);
  bin->ResetParm(0, 1);
  EXPECT_EQ(console.Output(),
            "   Warning:  Tried to retrieve illegal parameter in OrdBinaryRV.\n"
            "   Warning:  Tried to reset illegal parameter of OrdBinary\n");

  auto mb = Make("MinBound(Normal(0,1),Gamma(2,1))");
  EXPECT_EQ(mb->FitControl, "RRIR");
  console.Clear();
  EXPECT_EQ(mb->ithParm(5), 0);
  mb->ResetParm(5, 0);
  EXPECT_EQ(console.Output(),
            "   Warning:  Tried to retrieve illegal parameter in MinBound\n"
            "   Warning:  Tried to reset illegal parameter of MinBound\n");
}

TEST(OrderIID, LikelihoodFitOfTheMinimumOfExponentialsRecoversTheRate) {
  // The minimum of 4 exponentials with rate r is exponential with rate 4r,
  // whose maximum-likelihood rate is m / (4 sum x) in closed form.
  TheMersenne().SeedMT(12345);
  auto truth = Make("OrderIID(1,4,Exponential(1.5))");
  constexpr int m = 500;
  std::vector<Real> x(m + 1);
  Real sum = 0;
  for (int k = 1; k <= m; ++k) sum += (x[k] = truth->Random());
  auto rv = Make("OrderIID(1,4,Exponential(1))");
  rv->MLFit(m, x.data(), "FFR");
  EXPECT_NEAR(static_cast<double>(rv->ithParm(3)), static_cast<double>(m / (4 * sum)), 2e-3);
}

}  // namespace
