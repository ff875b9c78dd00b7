// The signal-detection families against enumerations written here: every
// count of each binomial with its probability from Boost.Math, the z of each
// adjusted proportion (the system's z is the shared normal quantile, itself
// good to 4.5e-4 in z against Boost's exact one), and d' or A' of every pair
// of counts, with A' written out from its definition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/families/APrime.hpp"
#include "distributions/families/Normal.hpp"
#include "distributions/families/YNdPrime.hpp"
#include "distributions/families/ZfromP.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;
using kestrum::test::MakeAs;

namespace {

namespace bm = boost::math;
using L = long double;

// The normal quantile approximation's accuracy in z.
constexpr L QuantileAccuracy = 4.5e-4L;

// A value with its probability.
struct Mass {
  L value;
  L prob;
};

// Sorts by value and merges equal values (up to rounding).
std::vector<Mass> Merged(std::vector<Mass> m) {
  std::sort(m.begin(), m.end(), [](const Mass& a, const Mass& b) { return a.value < b.value; });
  std::vector<Mass> out;
  for (const Mass& x : m) {
    if (!out.empty() && x.value - out.back().value <= 1e-12L) {
      out.back().prob += x.prob;
    } else {
      out.push_back(x);
    }
  }
  return out;
}

// The counts of n trials with success probability p: the adjusted count
// (0 as a, n as n - a when a > 0; without an adjustment 0 and n are left out
// and the rest renormalised) and the binomial probability.
struct Count {
  int k;
  L adjusted;
  L prob;
};

std::vector<Count> Counts(int n, L p, L a) {
  const bm::binomial_distribution<L> b(n, p);
  std::vector<Count> out;
  L total = 0;
  for (int k = 0; k <= n; ++k) {
    if (a == 0 && (k == 0 || k == n)) continue;
    const L c = k == 0 ? a : k == n ? n - a : k;
    out.push_back({k, c, bm::pdf(b, static_cast<L>(k))});
    total += out.back().prob;
  }
  for (Count& c : out) c.prob /= total;
  return out;
}

// The system's z of a proportion.
L Z(L p) { return StandardNormal->InverseCDF(p); }

std::vector<Mass> DPrimeEnumeration(int ns, L ph, int nn, L pf, L a) {
  std::vector<Mass> m;
  for (const Count& h : Counts(ns, ph, a))
    for (const Count& f : Counts(nn, pf, a)) m.push_back({Z(h.adjusted / ns) - Z(f.adjusted / nn), h.prob * f.prob});
  return Merged(m);
}

// A' from its definition.
L APrimeDefinition(L h, L f) {
  if (h < f) return 0.5L - (f - h) * (1 + f - h) / (4 * f * (1 - h));
  if (f == 1 || h == 0) return 0.5L;
  return 0.5L + (h - f) * (1 + h - f) / (4 * h * (1 - f));
}

std::vector<Mass> APrimeEnumeration(int ns, L ph, int nn, L pf) {
  const bm::binomial_distribution<L> hb(ns, ph), fb(nn, pf);
  std::vector<Mass> m;
  for (int i = 0; i <= ns; ++i)
    for (int k = 0; k <= nn; ++k)
      m.push_back({APrimeDefinition(static_cast<L>(i) / ns, static_cast<L>(k) / nn),
                   bm::pdf(hb, static_cast<L>(i)) * bm::pdf(fb, static_cast<L>(k))});
  return Merged(m);
}

// Cumulated probabilities of an enumeration at x.
L CumulatedAt(const std::vector<Mass>& m, L x) {
  L s = 0;
  for (const Mass& v : m)
    if (v.value <= x) s += v.prob;
  return s;
}

L MomentOf(const std::vector<Mass>& m, int n) {
  L s = 0;
  for (const Mass& v : m) s += std::pow(v.value, static_cast<L>(n)) * v.prob;
  return s;
}

// The distribution's probabilities, distribution function (at each value and
// halfway to the next) and moments against the enumeration. Each binomial's
// support holds all but 1e-6 of its probability, which bounds the
// difference in the cumulated probabilities.
void ExpectMatches(GenericRV& rv, const std::vector<Mass>& m, L probTolerance) {
  // The distribution function first, before anything builds the values.
  for (std::size_t i = 0; i < m.size(); ++i) {
    const L next = i + 1 < m.size() ? m[i + 1].value : m[i].value + 1;
    EXPECT_NEAR_REAL(rv.CDF(m[i].value), CumulatedAt(m, m[i].value), 2e-6L) << "at value " << i + 1;
    const L mid = (m[i].value + next) / 2;
    EXPECT_NEAR_REAL(rv.CDF(mid), CumulatedAt(m, mid), 2e-6L) << "halfway after value " << i + 1;
  }
  EXPECT_NEAR_REAL(rv.CDF(m.front().value - 0.5L), 0, 1e-6L);
  ASSERT_EQ(rv.NearestLegal(m.front().value), m.front().value);  // builds the values
  ASSERT_EQ(rv.NValues, static_cast<int32_t>(m.size()));
  for (std::size_t i = 0; i < m.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NEAR_REAL(rv.IthValue(static_cast<int32_t>(i + 1)), m[i].value, 1e-15L);
    EXPECT_TRUE(rv.LegalValue(m[i].value));
    EXPECT_NEAR_REAL(rv.PDF(m[i].value), m[i].prob, probTolerance * m[i].prob + 1e-7L);
    EXPECT_NEAR_REAL(rv.CDF(m[i].value), CumulatedAt(m, m[i].value), 2e-6L);
  }
  EXPECT_NEAR_REAL(rv.Mean(), MomentOf(m, 1), 1e-6L);
  const L mean = MomentOf(m, 1);
  EXPECT_NEAR_REAL(rv.Variance(), MomentOf(m, 2) - mean * mean, 1e-6L);
  EXPECT_NEAR_REAL(rv.RawMoment(3), MomentOf(m, 3), 1e-5L);
}

// ---- ZfromP (the cases keep every count: none has a probability below the
// 1e-6 that a binomial's support leaves out)

struct ZCase {
  int n;
  L p, a;
};

TEST(ZfromP, ValuesAreTheZOfTheAdjustedProportionsWithBinomialProbabilities) {
  const bm::normal_distribution<L> n01;
  for (const ZCase& c : {ZCase{10, 0.5L, 0.5L}, ZCase{10, 0.5L, 0}, ZCase{12, 0.4L, 0.25L}, ZCase{7, 0.8L, 0}}) {
    const std::string spec = "ZfromP(" + std::to_string(c.n) + "," + std::to_string(static_cast<double>(c.p)) +
                             "," + std::to_string(static_cast<double>(c.a)) + ")";
    SCOPED_TRACE(spec);
    auto rv = Make(spec);
    ASSERT_NE(rv, nullptr);
    const std::vector<Count> counts = Counts(c.n, c.p, c.a);
    ASSERT_EQ(rv->NValues, static_cast<int32_t>(counts.size()));
    L cumulated = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const L z = rv->IthValue(static_cast<int32_t>(i + 1));
      EXPECT_NEAR_REAL(z, bm::quantile(n01, counts[i].adjusted / c.n), QuantileAccuracy);
      EXPECT_NEAR_REAL(rv->PDF(z), counts[i].prob, 1e-12L * counts[i].prob);
      cumulated += counts[i].prob;
      EXPECT_NEAR_REAL(rv->CDF(z), cumulated, 1e-12L);
    }
  }
}

// The edge cases of ten trials at 0.5: with the adjustment 0.5 eleven values
// from z(0.05) to z(0.95), the lowest with the probability of no success;
// without it nine from z(0.1) to z(0.9), between the bounds z(0.0999) and
// z(0.9001).
TEST(ZfromP, TenTrialsWithAndWithoutTheAdjustment) {
  const bm::normal_distribution<L> n01;
  auto adjusted = Make("ZfromP(10,0.5,0.5)");
  ASSERT_NE(adjusted, nullptr);
  EXPECT_EQ(adjusted->NValues, 11);
  EXPECT_NEAR_REAL(adjusted->IthValue(1), bm::quantile(n01, 0.05L), QuantileAccuracy);
  EXPECT_NEAR_REAL(adjusted->IthValue(11), bm::quantile(n01, 0.95L), QuantileAccuracy);
  EXPECT_NEAR_REAL(adjusted->CDF(Z(0.05L)), std::pow(0.5L, 10), 1e-15L);
  auto cut = Make("ZfromP(10,0.5,0)");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->NValues, 9);
  EXPECT_NEAR_REAL(cut->IthValue(1), bm::quantile(n01, 0.1L), QuantileAccuracy);
  EXPECT_NEAR_REAL(cut->IthValue(9), bm::quantile(n01, 0.9L), QuantileAccuracy);
  EXPECT_NEAR_REAL(cut->LowerBound, bm::quantile(n01, 0.0999L), QuantileAccuracy);
  EXPECT_NEAR_REAL(cut->UpperBound, bm::quantile(n01, 0.9001L), QuantileAccuracy);
  EXPECT_NEAR_REAL(cut->CDF(cut->IthValue(9)), 1, 1e-15L);
}

// A score that is none of the z values has no probability (the likelihood
// charges it as impossible); one written with four decimals is its value.
TEST(ZfromP, AScoreBetweenTheValuesHasNoProbability) {
  auto rv = Make("ZfromP(10,0.3,0.5)");
  ASSERT_NE(rv, nullptr);
  const L z3 = rv->IthValue(4);  // three successes
  const L z4 = rv->IthValue(5);
  const L p3 = bm::pdf(bm::binomial_distribution<L>(10, 0.3L), 3.0L);
  EXPECT_EQ(rv->PDF((z3 + z4) / 2), 0);
  EXPECT_FALSE(rv->LegalValue((z3 + z4) / 2));
  EXPECT_NEAR_REAL(rv->PDF(std::round(z3 * 10000) / 10000), p3, 1e-12L);
  EXPECT_TRUE(rv->LegalValue(std::round(z3 * 10000) / 10000));
  EXPECT_EQ(rv->NearestLegal(z3 + 0.3L * (z4 - z3)), z3);
  EXPECT_EQ(rv->NearestLegal(z3 + 0.7L * (z4 - z3)), z4);
  EXPECT_EQ(rv->PDF(rv->UpperBound + 1), 0);
  // The lowest value read back a little low (fewer digits) is still it.
  const L p0 = std::pow(0.7L, 10);
  EXPECT_NEAR_REAL(rv->PDF(rv->IthValue(1) - 1e-12L), p0, 1e-12L);
}

// With many trials the quantile approximation's error, times the density of
// the proportions, comes to most of a count: each value is still found as
// the one it is, never as a neighbour or as no value.
TEST(ZfromP, EveryValueOfALargeSampleHasItsProbability) {
  auto rv = Make("ZfromP(5000,0.5,0.5)");
  ASSERT_NE(rv, nullptr);
  const bm::binomial_distribution<L> b(5000, 0.5L);
  for (int32_t i = 1; i <= rv->NValues; i += 7) {
    const L z = rv->IthValue(i);
    // The count whose adjusted proportion has this z.
    int k = static_cast<int>(std::lround(5000 * bm::cdf(bm::normal_distribution<L>(), z)));
    while (Z(static_cast<L>(k) / 5000) < z) ++k;
    while (Z(static_cast<L>(k) / 5000) > z) --k;
    ASSERT_EQ(Z(static_cast<L>(k) / 5000), z);
    EXPECT_NEAR_REAL(rv->PDF(z), bm::pdf(b, static_cast<L>(k)), 1e-12L * bm::pdf(b, static_cast<L>(k)));
  }
}

// ---- YNdPrime

struct DCase {
  int ns;
  L ph;
  int nn;
  L pf;
  L a;
};

TEST(YNdPrime, SmallTrialCountsMatchAFullEnumeration) {
  for (const DCase& c : {DCase{5, 0.7L, 4, 0.4L, 0.5L}, DCase{6, 0.8L, 5, 0.3L, 0}, DCase{3, 0.5L, 3, 0.5L, 0.25L},
                         DCase{8, 0.75L, 8, 0.25L, 0.5L}}) {
    auto rv = std::make_unique<YNdPrimeRV>();
    rv->Init(static_cast<int16_t>(c.ns), c.ph, static_cast<int16_t>(c.nn), c.pf, c.a);
    SCOPED_TRACE(rv->Description);
    ASSERT_TRUE(rv->Initialized);
    const std::vector<Mass> m = DPrimeEnumeration(c.ns, c.ph, c.nn, c.pf, c.a);
    ExpectMatches(*rv, m, 1e-12L);
    EXPECT_TRUE(rv->ListBuilt);
    L mgf = 0;
    for (const Mass& v : m) mgf += std::exp(0.3L * v.value) * v.prob;
    EXPECT_NEAR_REAL(rv->MGF(0.3L), mgf, 1e-6L * mgf);
  }
}

// At most PairLimit pairs are listed; one more, and the pairs' probabilities
// go into 1000 equal bins between the bounds, whose centres stand for the
// values. The distribution function and the moments stay exact.
TEST(YNdPrime, ThePairLimitChoosesTheListOrTheHistogram) {
  const std::vector<Mass> m = DPrimeEnumeration(10, 0.5L, 10, 0.5L, 0.5L);  // 11 x 11 pairs
  YNdPrimeRV listed;
  listed.PairLimit = 121;
  listed.Init(10, 0.5L, 10, 0.5L, 0.5L);
  (void)listed.PDF(0);
  EXPECT_TRUE(listed.ListBuilt);
  EXPECT_FALSE(listed.HistBuilt);
  EXPECT_EQ(listed.NValues, static_cast<int32_t>(m.size()));

  YNdPrimeRV binned;
  binned.PairLimit = 120;
  binned.Init(10, 0.5L, 10, 0.5L, 0.5L);
  const L lo = m.front().value;
  const L hi = m.back().value;
  EXPECT_NEAR_REAL(binned.LowerBound, lo, 1e-15L);
  EXPECT_NEAR_REAL(binned.UpperBound, hi, 1e-15L);
  (void)binned.PDF(0);
  EXPECT_TRUE(binned.HistBuilt);
  EXPECT_FALSE(binned.ListBuilt);
  EXPECT_EQ(binned.NValues, 1000);
  const L w = (hi - lo) / 1000;
  std::map<int, L> bins;
  for (const Mass& v : m) bins[std::min(1000, static_cast<int>((v.value - lo) / w) + 1)] += v.prob;
  for (const auto& [bin, prob] : bins) {
    const L centre = lo + (bin - 0.5L) * w;
    EXPECT_NEAR_REAL(binned.IthValue(bin), centre, 1e-15L);
    EXPECT_NEAR_REAL(binned.PDF(centre), prob, 1e-12L) << "bin " << bin;
    EXPECT_TRUE(binned.LegalValue(centre));
  }
  EXPECT_EQ(binned.PDF(lo + 0.5L * w + 3 * w), bins.count(4) ? bins[4] : 0);
  for (const Mass& v : m) EXPECT_NEAR_REAL(binned.CDF(v.value), CumulatedAt(m, v.value), 1e-12L);
  EXPECT_NEAR_REAL(binned.Mean(), MomentOf(m, 1), 1e-12L);
}

TEST(YNdPrimeSym, BothRatesComeFromTheTrueSensitivity) {
  auto rv = MakeAs<YNdPrimeSymRV>("YNdPrimeSym(20,1,0.5)");
  ASSERT_NE(rv, nullptr);
  const L ph = bm::cdf(bm::normal_distribution<L>(), 0.5L);
  EXPECT_NEAR_REAL(rv->PrHit, ph, 1e-9L);  // AS 66
  EXPECT_NEAR_REAL(rv->PrFA, 1 - ph, 1e-9L);
  EXPECT_EQ(rv->Description, "YNdPrimeSym(20,1,0.5)");
  const std::vector<Mass> m = DPrimeEnumeration(20, ph, 20, 1 - ph, 0.5L);
  EXPECT_NEAR_REAL(rv->Mean(), MomentOf(m, 1), 1e-6L);
  for (L x : {-1.0L, 0.0L, 0.8L, 1.7L}) EXPECT_NEAR_REAL(rv->CDF(x), CumulatedAt(m, x), 2e-6L);
}

// ---- APrime

struct ACase {
  int ns;
  L ph;
  int nn;
  L pf;
};

TEST(APrime, MatchesItsDefinitionOnAnEnumeration) {
  for (const ACase& c : {ACase{10, 0.6L, 10, 0.4L}, ACase{6, 0.3L, 5, 0.6L}, ACase{4, 0.5L, 7, 0.5L}}) {
    auto rv = std::make_unique<APrimeRV>();
    rv->Init(static_cast<int16_t>(c.ns), c.ph, static_cast<int16_t>(c.nn), c.pf);
    SCOPED_TRACE(rv->Description);
    ASSERT_TRUE(rv->Initialized);
    const std::vector<Mass> m = APrimeEnumeration(c.ns, c.ph, c.nn, c.pf);
    ExpectMatches(*rv, m, 1e-12L);
  }
  // Every count present: A' runs from 0 (no hits, all false alarms) to 1.
  APrimeRV all;
  all.Init(4, 0.5L, 7, 0.5L);
  EXPECT_EQ(all.LowerBound, 0);
  EXPECT_EQ(all.UpperBound, 1);
  EXPECT_NEAR_REAL(all.PDF(0), std::pow(0.5L, 11), 1e-15L);
}

TEST(APrime, TooManyPairsGoIntoAThousandBinsOnTheUnitInterval) {
  const std::vector<Mass> m = APrimeEnumeration(6, 0.3L, 5, 0.6L);
  APrimeRV rv;
  rv.PairLimit = 41;  // 7 x 6 = 42 pairs
  rv.Init(6, 0.3L, 5, 0.6L);
  ASSERT_TRUE(rv.HistBuilt);
  EXPECT_EQ(rv.NValues, 1000);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound, 1);
  std::map<int, L> bins;
  for (const Mass& v : m) bins[std::min(1000, static_cast<int>(v.value / (1.0L / 1000)) + 1)] += v.prob;
  L total = 0;
  for (const auto& [bin, prob] : bins) {
    const L centre = (bin - 0.5L) / 1000;
    EXPECT_NEAR_REAL(rv.PDF(centre), prob, 1e-12L) << "bin " << bin;
    // The distribution function steps at the centre that stands for the bin.
    EXPECT_NEAR_REAL(rv.CDF(centre - 1e-5L), total, 1e-12L) << "bin " << bin;
    total += prob;
    EXPECT_NEAR_REAL(rv.CDF(centre), total, 1e-12L) << "bin " << bin;
  }
  EXPECT_NEAR_REAL(rv.CDF(1), total, 1e-12L);
}

// A count distribution that refuses its parameters leaves the family
// uninitialised (it would otherwise describe itself as a distribution it
// cannot evaluate).
TEST(SignalDetection, AComponentThatRefusesLeavesNoDistribution) {
  CapturedConsole console;
  YNdPrimeRV d;
  d.Init(10, 0.5L, 10, 1.5L, 0.5L);
  EXPECT_FALSE(d.Initialized);
  EXPECT_EQ(LastWarningCode, 4);
  APrimeRV a;
  a.Init(10, 0.5L, 0, 0.5L);
  EXPECT_FALSE(a.Initialized);
  EXPECT_EQ(console.Output(), "   Warning:  Tried to initialize ZfromP with illegal parms.\n"
                              "   Warning:  Tried to initialize Binomial with N<1.\n");
}

// The yes/no fits take the family's distribution function as the
// proportion of "no" answers at each stimulus value: counts generated from
// the enumeration at the true sensitivity bring the fit back to it.
TEST(SignalDetection, YesNoFitsRecoverTheTrueSensitivity) {
  const L ph = bm::cdf(bm::normal_distribution<L>(), 0.6L);  // TrueDP 1.2
  const std::vector<Mass> m = DPrimeEnumeration(20, ph, 20, 1 - ph, 0.5L);
  const L x[] = {0, -0.5L, 0.4L, 1.1L, 1.9L, 2.6L};
  const int16_t trials[] = {0, 20000, 20000, 20000, 20000, 20000};
  int16_t counts[6] = {0};
  int16_t guessCounts[6] = {0};
  for (int i = 1; i <= 5; ++i) {
    const L q = CumulatedAt(m, x[i]);
    counts[i] = static_cast<int16_t>(std::lround(trials[i] * (1 - q)));
    guessCounts[i] = static_cast<int16_t>(std::lround(trials[i] * (1 - (0.5L + 0.5L * q))));
  }
  // The measure the fits minimise, reached through the function codes as a
  // user's function request would: code 30 with n, the stimuli, the trials
  // and the counts.
  {
    auto truth = Make("YNdPrimeSym(20,1.2,0.5)");
    ASSERT_NE(truth, nullptr);
    std::vector<Real> args = {5};
    L expected = 0;
    for (int i = 1; i <= 5; ++i) args.push_back(x[i]);
    for (int i = 1; i <= 5; ++i) args.push_back(trials[i]);
    for (int i = 1; i <= 5; ++i) {
      args.push_back(counts[i]);
      const L q = std::clamp(CumulatedAt(m, x[i]), 1e-6L, 1 - 1e-6L);
      expected += std::log(q) * (trials[i] - counts[i]) + std::log(1 - q) * counts[i];
    }
    // AS 66 for the rates (1e-9) and the binomial supports (1e-6) move q by
    // up to about 1e-7 of itself, 20000 trials at a time.
    EXPECT_NEAR_REAL(truth->ResultFromFuncType(30, args), expected, 1e-6L * std::fabs(expected));
  }
  struct FitCase {
    const char* name;
    void (*fit)(GenericRV&, const L*, const int16_t*, const int16_t*, const int16_t*);
  };
  const FitCase fits[] = {
      {"YNMLFit", [](GenericRV& rv, const L* xs, const int16_t* t, const int16_t* c, const int16_t*) {
         rv.YNMLFit(5, xs, t, c, "FRF");
       }},
      {"YNChiSqFit", [](GenericRV& rv, const L* xs, const int16_t* t, const int16_t* c, const int16_t*) {
         rv.YNChiSqFit(5, xs, t, c, "FRF");
       }},
      {"YNMLFitGuess", [](GenericRV& rv, const L* xs, const int16_t* t, const int16_t*, const int16_t* g) {
         rv.YNMLFitGuess(2, 5, xs, t, g, "FRF");
       }},
      {"YNChiSqFitGuess", [](GenericRV& rv, const L* xs, const int16_t* t, const int16_t*, const int16_t* g) {
         rv.YNChiSqFitGuess(2, 5, xs, t, g, "FRF");
       }},
  };
  for (const FitCase& f : fits) {
    SCOPED_TRACE(f.name);
    CapturedConsole console;
    auto rv = Make("YNdPrimeSym(20,0.7,0.5)");
    ASSERT_NE(rv, nullptr);
    f.fit(*rv, x, trials, counts, guessCounts);
    EXPECT_TRUE(rv->Initialized);
    EXPECT_NEAR_REAL(rv->ithParm(2), 1.2L, 0.01L);
    EXPECT_EQ(rv->ithParm(1), 20);
  }
}

}  // namespace
#endif
