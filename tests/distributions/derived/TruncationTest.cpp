// Truncation and bounding: closed forms of the truncated normal and of
// censored uniforms, the limits as probabilities, discrete bases with their
// enumerations, a Truncated built around a basis another object holds,
// random values that never leave the interval (nor loop for ever), and
// likelihood fits that recover the basis's own parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DerivedTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/derived/Bounded.hpp"
#include "distributions/derived/Truncated.hpp"
#include "distributions/families/Binomial.hpp"
#include "distributions/families/Normal.hpp"
#include "random/RNG.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#endif

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::D;
using kestrum::test::MakeDerived;

namespace {

std::string W(const std::string& text) { return "   Warning:  " + text + "\n"; }

#ifdef KESTRUM_HAVE_BOOST
TEST(Truncated, NormalBetweenTwoLimitsHasTheClosedForms) {
  CapturedConsole console;
  const boost::math::normal_distribution<Real> n01;
  auto rv = MakeDerived("Truncated(Normal(0,1),-1,1)");
  ASSERT_TRUE(rv);
  const Real d = boost::math::cdf(n01, 1.0L) - boost::math::cdf(n01, -1.0L);
  const Real phi1 = boost::math::pdf(n01, 1.0L);
  EXPECT_EQ(rv->Description, "Truncated(Normal(0,1),-1,1)");
  EXPECT_EQ(rv->FitControl, "RRFF");
  EXPECT_EQ(rv->LowerBound, -1);
  EXPECT_EQ(rv->UpperBound, 1);
  // AS 66 is good to about 1e-9.
  EXPECT_NEAR(D(rv->CDF(0)), 0.5, 1e-9);
  EXPECT_NEAR(D(rv->PDF(0)), D(boost::math::pdf(n01, 0.0L) / d), 1e-9);
  EXPECT_NEAR(D(rv->CDF(0.5L)), D((boost::math::cdf(n01, 0.5L) - boost::math::cdf(n01, -1.0L)) / d), 1e-9);
  EXPECT_EQ(rv->PDF(1.5L), 0);
  EXPECT_EQ(rv->CDF(-2), 0);
  EXPECT_EQ(rv->CDF(1), 1);
  // The truncated normal's variance 1 - 2 phi(1) / D; the mean is 0.
  EXPECT_NEAR(D(rv->Mean()), 0, 1e-9);
  EXPECT_NEAR(D(rv->Variance()), D(1 - 2 * phi1 / d), 1e-7);
  // The quantile goes through the normal's (4.5e-4 in z).
  EXPECT_NEAR(D(rv->InverseCDF(0.75L)), D(boost::math::quantile(n01, boost::math::cdf(n01, -1.0L) + 0.75L * d)),
              4.5e-4);
  TheMersenne().SeedMT(17);
  for (int i = 0; i < 2000; ++i) {
    const Real r = rv->Random();
    ASSERT_TRUE(r >= -1 && r <= 1) << r;
  }
  EXPECT_EQ(console.Output(), "");
}

TEST(Truncated, LimitsAsProbabilitiesAreConvertedByTheBasissQuantile) {
  CapturedConsole console;
  auto rv = MakeDerived("TruncatedP(Normal(0,1),0.025,0.975)");
  ASSERT_TRUE(rv);
  const Real upper = StandardNormal->InverseCDF(0.975L);
  EXPECT_NEAR(D(upper), 1.959963984540054, 4.5e-4);
  EXPECT_EQ(rv->ithParm(3), StandardNormal->InverseCDF(0.025L));
  EXPECT_EQ(rv->ithParm(4), upper);
  EXPECT_EQ(rv->UpperBound, upper);
  EXPECT_EQ(rv->Description, "Truncated(Normal(0,1)," + RealToStr(rv->ithParm(3)) + "," + RealToStr(upper) + ")");
  EXPECT_NEAR(D(rv->CDF(0)), 0.5, 1e-9);

  auto bounded = MakeDerived("BoundedP(Normal(0,1),0.1,0.9)");
  ASSERT_TRUE(bounded);
  EXPECT_EQ(bounded->ithParm(3), StandardNormal->InverseCDF(0.1L));
  EXPECT_NEAR(D(bounded->PDF(bounded->LowerBound)), 0.1, 4.5e-4 * 0.2);
  EXPECT_EQ(console.Output(), "");
}

// Inclusive bounds for a discrete basis: the values at both limits keep
// their probabilities and the probabilities sum to 1.
TEST(Truncated, DiscreteBasisKeepsTheValuesAtItsLimits) {
  CapturedConsole console;
  const boost::math::binomial_distribution<Real> b(10, 0.5L);
  auto rv = MakeDerived("Truncated(Binomial(10,0.5),2,8)");
  ASSERT_TRUE(rv);
  EXPECT_EQ(rv->Kind, RVKind::Discrete);
  EXPECT_EQ(rv->NValues, 7);
  EXPECT_EQ(rv->IthValue(1), 2);
  EXPECT_EQ(rv->IthValue(7), 8);
  const Real kept = boost::math::cdf(b, 8.0L) - boost::math::cdf(b, 1.0L);
  Real sum = 0;
  for (int k = 2; k <= 8; ++k) {
    EXPECT_NEAR(D(rv->PDF(k)), D(boost::math::pdf(b, Real(k)) / kept), 1e-15) << k;
    sum += rv->PDF(k);
  }
  EXPECT_NEAR(D(sum), 1, 1e-15);
  EXPECT_EQ(rv->PDF(1), 0);
  EXPECT_NEAR(D(rv->CDF(2)), D(rv->PDF(2)), 1e-15);
  EXPECT_EQ(rv->CDF(8), 1);
  EXPECT_NEAR(D(rv->Mean()), 5, 1e-14);
  EXPECT_EQ(rv->NearestLegal(0), 2);
  EXPECT_EQ(rv->NearestLegal(10), 8);
  EXPECT_FALSE(rv->LegalValue(9));
  EXPECT_EQ(rv->InverseCDF(0), 2);
  EXPECT_EQ(console.Output(), "");
}
#endif

// Limits wider than the support are clipped to it without a message.
TEST(Truncated, WideLimitsTakeTheBasissBounds) {
  CapturedConsole console;
  auto rv = MakeDerived("Truncated(Uniform(0,1),-5,5)");
  ASSERT_TRUE(rv);
  EXPECT_EQ(rv->LowerBound, 0);
  EXPECT_EQ(rv->UpperBound, 1);
  EXPECT_EQ(rv->ithParm(3), -5);
  EXPECT_NEAR(D(rv->CDF(0.3L)), 0.3, 1e-18);
  EXPECT_NEAR(D(rv->PDF(0.3L)), 1, 1e-18);
  EXPECT_EQ(console.Output(), "");
}

// Another object holds a binomial and builds a truncated view of it, as a
// signal-detection family does to leave out the counts 0 and n; the view
// borrows the basis, follows its changes at Init, and never destroys it.
int BinomialsDestroyed = 0;
class CountedBinomial : public BinomialRV {
 public:
  ~CountedBinomial() override { ++BinomialsDestroyed; }
};

class CountHolder {
 public:
  CountedBinomial Counts;
  std::unique_ptr<TruncatedRV> Inner = std::make_unique<TruncatedRV>();
  explicit CountHolder(int16_t n, Real p) {
    Counts.Init(n, p);
    Inner->Basis.Borrow(&Counts);
    Inner->Init(0.999L, n - 0.999L);
  }
};

#ifdef KESTRUM_HAVE_BOOST
TEST(Truncated, CanBeBuiltAroundABorrowedBasis) {
  CapturedConsole console;
  BinomialsDestroyed = 0;
  {
    CountHolder h(10, 0.3L);
    TruncatedRV& t = *h.Inner;
    EXPECT_FALSE(t.Basis.IsOwned());
    EXPECT_TRUE(t.Initialized);
    EXPECT_EQ(t.NValues, 9);
    EXPECT_EQ(t.IthValue(1), 1);
    EXPECT_EQ(t.IthValue(9), 9);
    const boost::math::binomial_distribution<Real> b(10, 0.3L);
    const Real kept = 1 - boost::math::pdf(b, 0.0L) - boost::math::pdf(b, 10.0L);
    EXPECT_NEAR(D(t.PDF(3)), D(boost::math::pdf(b, 3.0L) / kept), 1e-15);
    EXPECT_EQ(t.PDF(0), 0);
    // The holder changes its basis and re-initialises the view.
    h.Counts.Init(10, 0.6L);
    t.Init(0.999L, 10 - 0.999L);
    const boost::math::binomial_distribution<Real> b6(10, 0.6L);
    const Real kept6 = 1 - boost::math::pdf(b6, 0.0L) - boost::math::pdf(b6, 10.0L);
    EXPECT_NEAR(D(t.PDF(3)), D(boost::math::pdf(b6, 3.0L) / kept6), 1e-15);
    h.Inner.reset();  // the view goes first; the counts stay the holder's
    EXPECT_EQ(BinomialsDestroyed, 0);
    EXPECT_NEAR(D(h.Counts.PDF(3)), D(boost::math::pdf(b6, 3.0L)), 1e-15);
  }
  EXPECT_EQ(BinomialsDestroyed, 1);  // once, by the holder
  EXPECT_EQ(console.Output(), "");
}
#endif

// An interval with no basis probability is refused at Init, naming the
// limits, so no Random can loop for ever; one with little probability draws
// through the quantile instead of by rejection.
TEST(Truncated, RandomNeverLoopsForEver) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  EXPECT_FALSE(CreateComponent(rv, "Truncated(Uniform(0,1),2,3)"));
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_EQ(console.Output(), W("Truncated distribution has no probability between 2 and 3."));
  console.Clear();
  EXPECT_FALSE(CreateComponent(rv, "Truncated(Normal(0,1),1,-1)"));
  EXPECT_EQ(console.Output(), W("Truncated distribution has no probability between 1 and -1."));
  console.Clear();

  auto tail = MakeDerived("Truncated(Exponential(1),9,10)");  // keeps e^-9 - e^-10, about 1e-4
  ASSERT_TRUE(tail);
  TheMersenne().SeedMT(5);
  Real sum = 0;
  for (int i = 0; i < 2000; ++i) {
    const Real r = tail->Random();
    ASSERT_TRUE(r >= 9 && r <= 10) << r;
    sum += r;
  }
  // The conditional mean of the exponential on [9, 10] is
  // 9 + 1 - 1 / (e - 1); the standard error of 2000 draws is below 0.01.
  EXPECT_NEAR(D(sum / 2000), D(10 - 1 / (std::exp(1.0L) - 1)), 0.03);
  EXPECT_EQ(console.Output(), "");
}

TEST(Truncated, MessagesOfTheFactoryAndOfTheParameters) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  EXPECT_FALSE(CreateComponent(rv, "Truncated(Normal(0,1),1)"));
  EXPECT_EQ(LastWarningCode, 2);
  EXPECT_FALSE(CreateComponent(rv, "Bounded(Normal(0,1),1)"));
  EXPECT_FALSE(CreateComponent(rv, "TruncatedP(Normal(0,1),1)"));
  EXPECT_FALSE(CreateComponent(rv, "BoundedP(Normal(0,1),1,2,3)"));
  EXPECT_FALSE(CreateComponent(rv, "Truncated(Nonesuch(0,1),1,2)"));
  EXPECT_FALSE(CreateComponent(rv, "Bounded(Nonesuch(0,1),1,2)"));
  EXPECT_EQ(console.Output(), W("Truncated distribution requires 3 parameters.") +
                                  W("Bounded distribution requires 3 parameters.") +
                                  W("Truncated distribution requires 3 parameters.") +
                                  W("Bounded distribution requires 3 parameters.") +
                                  W("Unrecognized distribution family: Nonesuch") +
                                  "Error initializing untruncated distribution.\n" +
                                  W("Unrecognized distribution family: Nonesuch") +
                                  "Error initializing unBounded distribution.\n");
  console.Clear();

  TruncatedRV t;
  t.Basis.Own(std::make_unique<NormalRV>());
  t.Init(0, 1);
  BoundedRV b;
  b.Basis.Own(std::make_unique<NormalRV>());
  b.Init(0, 1);
  EXPECT_EQ(console.Output(), W("Tried to initialize truncated distrib. before its untruncated basis.") +
                                  W("Tried to initialize bounded version of uninitialized basis distribution."));
  console.Clear();

  auto tr = MakeDerived("Truncated(Normal(5,2),0,9)");
  ASSERT_TRUE(tr);
  tr->ithParm(5);
  tr->ResetParm(5, 1);
  auto bo = MakeDerived("Bounded(Normal(5,2),0,9)");
  ASSERT_TRUE(bo);
  bo->ithParm(5);
  bo->ResetParm(5, 1);
  EXPECT_EQ(console.Output(), W("Tried to retrieve illegal parameter in TruncatedRV.") +
                                  W("Tried to reset illegal parameter of Truncated") +
                                  W("Tried to retrieve illegal parameter in BoundedRV.") +
                                  W("Tried to reset illegal parameter of Bounded"));
  console.Clear();
  // A basis index re-initialises the basis and then the truncation.
  tr->ResetParm(2, 1);
  EXPECT_EQ(tr->Description, "Truncated(Normal(5,1),0,9)");
  tr->ResetParm(3, 4);
  EXPECT_EQ(tr->LowerBound, 4);
  EXPECT_EQ(console.Output(), "");
}

TEST(Bounded, ContinuousBasisHasPointMassesAtTheLimits) {
  CapturedConsole console;
  auto rv = MakeDerived("Bounded(Uniform(0,1),0.2,0.7)");
  ASSERT_TRUE(rv);
  EXPECT_EQ(rv->Kind, RVKind::Mixed);
  EXPECT_EQ(rv->NValues, 2);
  EXPECT_EQ(rv->Description, "Bounded(Uniform(0,1),0.2,0.7)");
  EXPECT_NEAR(D(rv->CDF(0.2L)), 0.2, 1e-18);
  EXPECT_EQ(rv->CDF(0.1L), 0);
  EXPECT_NEAR(D(rv->CDF(0.5L)), 0.5, 1e-18);
  EXPECT_EQ(rv->CDF(0.7L), 1);
  EXPECT_NEAR(D(rv->PDF(0.7L)), 0.3, 1e-18);
  EXPECT_NEAR(D(rv->PDF(0.2L)), 0.2, 1e-18);
  EXPECT_NEAR(D(rv->PDF(0.5L)), 1, 1e-18);
  EXPECT_EQ(rv->PDF(0.1L), 0);  // outside the support, not the lower mass
  EXPECT_EQ(rv->PDF(0.8L), 0);
  EXPECT_NEAR(D(rv->InverseCDF(0.1L)), 0.2, 1e-18);
  EXPECT_NEAR(D(rv->InverseCDF(0.5L)), 0.5, 1e-18);
  EXPECT_NEAR(D(rv->InverseCDF(0.8L)), 0.7, 1e-18);
  // 0.2 * 0.2 + (0.7^2 - 0.2^2) / 2 + 0.7 * 0.3, and the second moment
  // 0.2^3 + (0.7^3 - 0.2^3) / 3 + 0.49 * 0.3.
  const Real mean = 0.04L + 0.225L + 0.21L;
  EXPECT_NEAR(D(rv->Mean()), D(mean), 1e-8);
  EXPECT_NEAR(D(rv->RawMoment(2)), D(0.008L + (0.343L - 0.008L) / 3 + 0.147L), 1e-8);
  TheMersenne().SeedMT(9);
  int low = 0;
  int high = 0;
  for (int i = 0; i < 4000; ++i) {
    const Real r = rv->Random();
    ASSERT_TRUE(r >= 0.2L && r <= 0.7L);
    low += r == 0.2L;
    high += r == 0.7L;
  }
  // Binomial counts: 800 and 1200 expected, standard errors 25 and 29.
  EXPECT_NEAR(low, 800, 100);
  EXPECT_NEAR(high, 1200, 120);
  EXPECT_EQ(console.Output(), "");
}

TEST(Bounded, DiscreteBasisEnumeratesTheLimitsAndTheValuesBetween) {
  CapturedConsole console;
  auto between = MakeDerived("Bounded(UniformInt(1,10),2.5,7.5)");
  ASSERT_TRUE(between);
  EXPECT_EQ(between->Kind, RVKind::Discrete);
  ASSERT_EQ(between->NValues, 7);
  const std::vector<Real> values = {2.5L, 3, 4, 5, 6, 7, 7.5L};
  Real sum = 0;
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(between->IthValue(i), values[i - 1]) << i;
    sum += between->PDF(values[i - 1]);
  }
  EXPECT_NEAR(D(sum), 1, 1e-15);
  EXPECT_NEAR(D(between->PDF(2.5L)), 0.2, 1e-18);
  EXPECT_NEAR(D(between->PDF(7.5L)), 0.3, 1e-18);
  EXPECT_EQ(between->NearestLegal(2.6L), 2.5L);
  EXPECT_EQ(between->NearestLegal(7.3L), 7.5L);
  EXPECT_EQ(between->NearestLegal(4.2L), 4);

  auto on = MakeDerived("Bounded(UniformInt(1,10),3,7)");
  ASSERT_TRUE(on);
  ASSERT_EQ(on->NValues, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(on->IthValue(i), 2 + i) << i;
  // The upper point takes every value at or above it, its own included.
  EXPECT_NEAR(D(on->PDF(3)), 0.3, 1e-18);
  EXPECT_NEAR(D(on->PDF(7)), 0.4, 1e-18);
  EXPECT_NEAR(D(on->CDF(6)), 0.6, 1e-18);
  EXPECT_NEAR(D(on->Mean()), D(3 * 0.3L + 0.1L * (4 + 5 + 6) + 7 * 0.4L), 1e-15);
  EXPECT_EQ(on->InverseCDF(0.65L), 7);
  EXPECT_EQ(console.Output(), "");
}

// A mixed basis has masses of its own that the bounding would have to move:
// refused, as are limits in the wrong order.
TEST(Bounded, MixedBasisAndReversedLimitsAreRefused) {
  CapturedConsole console;
  std::unique_ptr<GenericRV> rv;
  EXPECT_FALSE(CreateComponent(rv, "Bounded(Bounded(Normal(0,1),-1,1),-0.5,0.5)"));
  EXPECT_EQ(LastWarningCode, 15);
  ASSERT_TRUE(rv);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_EQ(rv->Description, "UNKNOWN");
  EXPECT_EQ(console.Output(), W("Cannot bound a mixed RV."));
  console.Clear();
  EXPECT_FALSE(CreateComponent(rv, "Bounded(Uniform(0,1),0.7,0.2)"));
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_EQ(console.Output(), W("Bounded distribution needs Min below Max: 0.7 and 0.2."));
  console.Clear();
  EXPECT_FALSE(CreateComponent(rv, "Bounded(UniformInt(1,10),11,12)"));
  EXPECT_EQ(console.Output(), W("Bounded distribution has no basis values between 11 and 12."));
  console.Clear();
  EXPECT_FALSE(CreateComponent(rv, "BoundedP(Normal(0,1),2,-1)"));
  EXPECT_FALSE(CreateComponent(rv, "TruncatedP(Normal(0,1),0.5,1.5)"));
  EXPECT_EQ(LastWarningCode, 4);
  EXPECT_EQ(console.Output(), W("BoundedP limits must be probabilities between 0 and 1.") +
                                  W("TruncatedP limits must be probabilities between 0 and 1."));
  console.Clear();
  // A huge limit is named in a short form.
  EXPECT_FALSE(CreateComponent(rv, "Truncated(Normal(0,1),1e4000,2e4000)"));
  EXPECT_EQ(console.Output(), W("Truncated distribution has no probability between 1e+4000 and 2e+4000."));
}

// The likelihood fit moves the basis's parameters and keeps the limits: on
// scores drawn from a truncated normal it recovers the normal's own mean and
// standard deviation (within about three standard errors of 2000 scores).
TEST(Truncated, LikelihoodFitRecoversTheBasissParameters) {
  CapturedConsole console;
  auto truth = MakeDerived("Truncated(Normal(100,15),80,140)");
  ASSERT_TRUE(truth);
  TheMersenne().SeedMT(11);
  const int n = 2000;
  std::vector<Real> x(n + 1);
  for (int i = 1; i <= n; ++i) x[i] = truth->Random();
  auto fit = MakeDerived("Truncated(Normal(90,25),80,140)");
  ASSERT_TRUE(fit);
  fit->MLFit(n, x.data(), "RRFF");
  EXPECT_TRUE(fit->Initialized);
  EXPECT_NEAR(D(fit->ithParm(1)), 100, 2.5);
  EXPECT_NEAR(D(fit->ithParm(2)), 15, 2.5);
  EXPECT_EQ(fit->ithParm(3), 80);
  EXPECT_EQ(fit->ithParm(4), 140);

  // Censored scores: the masses at the limits carry the likelihood of the
  // scores recorded there.
  auto btruth = MakeDerived("Bounded(Normal(100,15),80,140)");
  ASSERT_TRUE(btruth);
  for (int i = 1; i <= n; ++i) x[i] = btruth->Random();
  auto bfit = MakeDerived("Bounded(Normal(90,25),80,140)");
  ASSERT_TRUE(bfit);
  bfit->MLFit(n, x.data(), "RRFF");
  EXPECT_NEAR(D(bfit->ithParm(1)), 100, 1.5);
  EXPECT_NEAR(D(bfit->ithParm(2)), 15, 1.5);
}

}  // namespace
