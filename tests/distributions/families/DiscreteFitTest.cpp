// Maximum-likelihood fits of the counting families to published count
// data. For a Poisson, and for a binomial with N fixed, the likelihood is
// largest at the sample mean (Mu = mean, P = mean / N), so the fit must land
// there to the precision of the search, and the criterion it reports must
// be the negative log-likelihood there (Boost.Math's probabilities).
#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <vector>

#include "NearReal.hpp"
#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "distributions/families/Binomial.hpp"
#include "estimation/SearchSettings.hpp"

using namespace kestrum;
namespace bm = boost::math;
using kestrum::test::CapturedConsole;
using kestrum::test::MakeAs;
using L = long double;

namespace {

// Observations (1-based, as the fits take them) from a frequency table
// whose entry k is the number of observations of the count k.
std::vector<Real> FromFrequencies(const std::vector<int>& frequencies) {
  std::vector<Real> x(1, 0);
  for (std::size_t k = 0; k < frequencies.size(); ++k)
    for (int i = 0; i < frequencies[k]; ++i) x.push_back(static_cast<Real>(k));
  return x;
}

L Mean(const std::vector<Real>& x) {
  L s = 0;
  for (std::size_t i = 1; i < x.size(); ++i) s += x[i];
  return s / static_cast<L>(x.size() - 1);
}

// Deaths by horse kick in 10 Prussian army corps over 20 years
// (Bortkiewicz 1898): 200 corps-years with 0..4 deaths; mean 0.61.
const std::vector<int> HorseKicks = {109, 65, 22, 3, 1};

// Boys among 6115 families of 12 children in Saxony (Geissler 1889, as
// tabled by Fisher): 0..12 boys; mean 38100 / 6115.
const std::vector<int> BoysOfTwelve = {3, 24, 104, 286, 670, 1033, 1343, 1112, 829, 478, 181, 45, 7};

TEST(DiscreteLikelihoodFits, PoissonFindsTheSampleMean) {
  CapturedConsole console;
  const std::vector<Real> x = FromFrequencies(HorseKicks);
  const int n = static_cast<int>(x.size()) - 1;
  ASSERT_EQ(n, 200);
  ASSERT_EQ(Mean(x), 0.61L);
  auto rv = MakeAs<PoissonRV>("Poisson(2)");
  ASSERT_NE(rv, nullptr);
  LastWarningCode = 0;
  rv->MLFit(n, x.data(), "R");
  EXPECT_EQ(LastWarningCode, 0);
  EXPECT_TRUE(rv->Initialized);
  EXPECT_NEAR_REAL(rv->Mu, 0.61L, 1e-7L);
  // The criterion: minus the log-likelihood at the estimate.
  const bm::poisson_distribution<L> fitted(rv->Mu);
  L lnL = 0;
  for (int i = 1; i <= n; ++i) lnL += std::log(bm::pdf(fitted, x[i]));
  EXPECT_NEAR_REAL(LastFitError, -lnL, 1e-12L);
  EXPECT_EQ(console.Output(), "");
}

TEST(DiscreteLikelihoodFits, BinomialWithNFixedFindsMeanOverN) {
  CapturedConsole console;
  const std::vector<Real> x = FromFrequencies(BoysOfTwelve);
  const int n = static_cast<int>(x.size()) - 1;
  ASSERT_EQ(n, 6115);
  const L pHat = 38100.0L / (6115 * 12);
  auto rv = MakeAs<BinomialRV>("Binomial(12,0.3)");
  ASSERT_NE(rv, nullptr);
  LastWarningCode = 0;
  rv->MLFit(n, x.data(), "FR");
  EXPECT_EQ(LastWarningCode, 0);
  EXPECT_EQ(rv->N, 12);
  ASSERT_EQ(rv->Approximation, BinomialRV::Exact);
  EXPECT_NEAR_REAL(rv->P, pHat, 1e-8L);
  const bm::binomial_distribution<L> fitted(12, rv->P);
  L lnL = 0;
  for (int i = 1; i <= n; ++i) lnL += std::log(bm::pdf(fitted, x[i]));
  EXPECT_NEAR_REAL(LastFitError, -lnL, 1e-10L);
  EXPECT_EQ(console.Output(), "");
}

TEST(DiscreteLikelihoodFits, BinomialUnderItsPoissonApproximationFindsMeanOverN) {
  // With N = 1000 the horse kicks call for P near 0.0006, where the binomial
  // is its Poisson approximation of mean N P; the estimate is again the
  // sample mean over N.
  CapturedConsole console;
  const std::vector<Real> x = FromFrequencies(HorseKicks);
  const int n = static_cast<int>(x.size()) - 1;
  auto rv = MakeAs<BinomialRV>("Binomial(1000,0.002)");
  ASSERT_NE(rv, nullptr);
  rv->MLFit(n, x.data(), "FR");
  ASSERT_EQ(rv->Approximation, BinomialRV::PoissonOfNP);
  EXPECT_NEAR_REAL(rv->P, 0.61L / 1000, 1e-10L);
  EXPECT_EQ(console.Output(), "");
}

}  // namespace
