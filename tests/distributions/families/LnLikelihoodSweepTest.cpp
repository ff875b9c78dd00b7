// The families that sum their log-likelihood in closed form, against the
// likelihood's definition: the sum of ln PDF over the scores, a density of 0
// replaced by 1e-35 / h (h = 10 (distance outside the bounds + 1), 1 inside)
// and raised to SmallReal. Scores inside the support agree to 1e-15 of the
// sum of the terms' sizes; scores the zero-density rules decide give the very
// same terms, and the same warnings on the console.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "TestSupport.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using namespace kestrum::test;
using L = long double;

namespace {

struct Row {
  const char* spec;
  std::vector<L> far;   // scores with a density well inside double range, beyond the practical bounds
  std::vector<L> rule;  // scores whose density is 0: outside the support, or underflowing
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"Normal(100,15)", {475, -300}, {3100, -3000}},
      {"Normal(0,1e-3)", {0.05L}, {1, -1}},
      {"LogNormal(0,0.5)", {1e-3L, 40}, {0, -1, 1e-300L}},
      {"Exponential(2)", {1e-30L, 6.9L}, {-1, 0, 8, 100}},
      {"Gamma(1,2)", {6.5L}, {-1, 0, 20, 1000}},
      {"Gamma(3,2)", {1e-6L, 15}, {-1, 0, 1000}},
      {"RNGamma(2.5,1.5)", {60, 1e-8L}, {0, -2, 1e5}},
      {"RNGamma(0.4,3)", {1e-12L, 30}, {0, 1e5}},
      {"Weibull(2,1.5,1)", {30, 1 + 1e-9L}, {1, 0, 1e4}},
      {"Weibull(3,0.6,0)", {1e-9L, 200}, {-1, 1e8}},
      {"Beta(2,3)", {1e-9L, 1 - 1e-9L}, {0, 1, 1.5L, -0.2L}},
      {"Beta(0.5,0.5)", {1e-12L, 1 - 1e-12L}, {1, 2}},
      // The ex-Gaussians reach every branch of the normal tail: the tail form
      // at both signs, the central form, and 1 - q taken as 1 beyond 9.5.
      {"ExGaussian(400,40,0.01)", {100, 600, 800, 4000}, {-7600, 1e7}},
      {"ExGaussian(0,1,50)", {-6, 3, 8}, {-200, 1e6}},
      {"ExGaussMn(400,40,100)", {150, 1500}, {-8000}},
      {"ExGaussRat(400,40,2.5)", {150, 1500}, {-8000}},
      {"Cauchy(0,1)", {1e6, -1e6}, {1e3000L}},
      {"Logistic(100,15)", {3100, -2900}, {180100}},
      {"LaPlace(0,2)", {50, -50}, {-30000, 30000}},
      {"ExtremeVal(10,2)", {60, 0}, {-10, 1e5}},
      {"Rayleigh(3)", {40, 1e-9L}, {0, -1, 1e4}},
      {"Pareto1(2,3)", {1e4, 2}, {1.9L, 0, -5, 1e3000L}},
      {"Wald3(1.5,1,2)", {20, 0.05L}, {0, -1, 1e6, 1e-6L}},
      {"Poisson(3.5)", {40, 0}, {-1, 2.5L, 1e6}},
      {"Poisson(2500)", {2000, 3000}, {-1, 0.5L}},
      {"Binomial(20,0.3)", {0, 20, 2.6L}, {-1, 21}},
      {"Binomial(1000,0.5)", {380, 620, 1000}, {-0.5L, 1001}},
      {"Binomial(200,0.005)", {7, 199}, {-1, 200, 201}},
      {"Binomial(200,0.995)", {193, 1}, {-1, 0, 201}},
      {"Geometric(0.3)", {50, 1}, {0, 0.5L, 1000}},
      {"Geometric(1)", {1}, {2}},
      {"ChiSquare(3)", {1e-8L, 80}, {-1, 1e5}},
      {"ChiSquare(0.6)", {1e-12L, 60}, {-0.5L, 1e5}},
      {"ChiSquare(2)", {100}, {-1}},
      {"Chi(3)", {1e-6L, 15}, {-1, 1e3}},
      {"t(5)", {200, -1e4}, {1e3000L}},
      {"t(1.5)", {1e6}, {-1e3000L}},
      {"t(500)", {6, -7}, {1e3000L}},
      {"t(60000)", {6, -7}, {1e4}},
  };
  return rows;
}

// The terms of the definition, one per score.
std::vector<L> DefinitionTerms(GenericRV& rv, const std::vector<L>& x) {
  std::vector<L> terms;
  for (L xi : x) {
    L a = rv.PDF(xi);
    if (a == 0) {
      L h = 1;
      if (xi < rv.LowerBound) {
        h = (rv.LowerBound - xi + 1) * 10;
      } else if (xi > rv.UpperBound) {
        h = (xi - rv.UpperBound + 1) * 10;
      }
      a = 1e-35L / h;
      if (a < SmallReal) a = SmallReal;
    }
    terms.push_back(std::log(a));
  }
  return terms;
}

L Sum(const std::vector<L>& terms) {
  L s = 0;
  for (L t : terms) s += t;
  return s;
}

L SumOfSizes(const std::vector<L>& terms) {
  L s = 0;
  for (L t : terms) s += std::fabs(t);
  return s;
}

// The family's log-likelihood of x (0-based here, 1-based as the call takes it).
L Override(GenericRV& rv, const std::vector<L>& x) { return rv.LnLikelihood(static_cast<int32_t>(x.size()), x.data() - 1); }
L Generic(GenericRV& rv, const std::vector<L>& x) {
  return rv.GenericRV::LnLikelihood(static_cast<int32_t>(x.size()), x.data() - 1);
}

// Scores spread over the distribution by its quantiles, and the row's far ones.
std::vector<L> InsideScores(GenericRV& rv, const Row& row) {
  std::vector<L> x;
  constexpr int Quantiles = 25;
  for (int i = 1; i <= Quantiles; ++i) x.push_back(rv.InverseCDF((i - 0.5L) / Quantiles));
  x.insert(x.end(), row.far.begin(), row.far.end());
  return x;
}

double D(L x) { return static_cast<double>(x); }

std::string Listed(const std::vector<L>& x) {
  std::string s;
  for (L v : x) {
    s += ' ';
    s += std::to_string(D(v));
  }
  return s;
}

}  // namespace

TEST(ClosedFormLnLikelihood, EveryListedFamilyReplacesTheGenericSum) {
  // A family the sweep lists but that sums through the generic route would
  // pass the comparisons below without testing anything.
  CapturedConsole console;
  for (const Row& row : Rows()) {
    auto rv = Make(row.spec);
    ASSERT_NE(rv, nullptr) << row.spec;
    EXPECT_TRUE(rv->HasClosedForm(Fn::LnLikelihood)) << row.spec;
  }
}

TEST(ClosedFormLnLikelihood, ScoresInsideTheSupportAgreeWithTheSumOfLnPDF) {
  CapturedConsole console;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.spec);
    auto rv = Make(row.spec);
    ASSERT_NE(rv, nullptr);
    const std::vector<L> x = InsideScores(*rv, row);
    const std::vector<L> terms = DefinitionTerms(*rv, x);
    for (std::size_t i = 0; i < x.size(); ++i)
      EXPECT_TRUE(rv->PDF(x[i]) > 0 && std::isfinite(rv->PDF(x[i]))) << "the row's score " << D(x[i]);
    const L tolerance = 1e-15L * SumOfSizes(terms);
    const L lnL = Override(*rv, x);
    EXPECT_LE(std::fabs(lnL - Sum(terms)), tolerance)
        << "closed form " << D(lnL) << ", sum of ln PDF " << D(Sum(terms)) << " over" << Listed(x);
    EXPECT_LE(std::fabs(lnL - Generic(*rv, x)), tolerance) << "against the generic sum";
    // Each score alone (the single-score likelihood is its term).
    for (std::size_t i = 0; i < x.size(); ++i) {
      const L one = Override(*rv, {x[i]});
      EXPECT_LE(std::fabs(one - terms[i]), 1e-15L * std::max<L>(1, std::fabs(terms[i])))
          << "score " << D(x[i]) << ": " << D(one) << " against " << D(terms[i]);
    }
    EXPECT_EQ(console.Output(), "") << "no warnings for scores inside the support";
  }
}

TEST(ClosedFormLnLikelihood, ScoresTheRulesDecideGiveTheSameTermsAndWarnings) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.spec);
    std::unique_ptr<GenericRV> rv;
    {
      CapturedConsole quiet;
      rv = Make(row.spec);
    }
    ASSERT_NE(rv, nullptr);
    const std::vector<L>& x = row.rule;
    {
      CapturedConsole console;
      for (L xi : x) EXPECT_EQ(rv->PDF(xi), 0) << "the row's rule score " << D(xi) << " has a density";
    }
    std::string byDefinition;
    std::vector<L> terms;
    {
      CapturedConsole console;
      terms = DefinitionTerms(*rv, x);
      byDefinition = console.Output();
    }
    // Each alone, with the density's own warnings exactly as the definition
    // raises them (each route on a console of its own).
    for (std::size_t i = 0; i < x.size(); ++i) {
      std::vector<L> expected;
      std::string definitionText;
      {
        CapturedConsole console;
        expected = DefinitionTerms(*rv, {x[i]});
        definitionText = console.Output();
      }
      CapturedConsole console;
      EXPECT_EQ(Override(*rv, {x[i]}), expected[0]) << "score " << D(x[i]);
      EXPECT_EQ(console.Output(), definitionText) << "score " << D(x[i]);
    }
    {
      CapturedConsole console;
      EXPECT_EQ(Override(*rv, x), Sum(terms)) << "all of" << Listed(x);
      EXPECT_EQ(console.Output(), byDefinition);
    }
    // Mixed with scores inside: within the tolerance of the whole.
    {
      CapturedConsole console;
      std::vector<L> mixed = InsideScores(*rv, row);
      mixed.insert(mixed.begin() + 3, x.begin(), x.end());
      const std::vector<L> all = DefinitionTerms(*rv, mixed);
      EXPECT_LE(std::fabs(Override(*rv, mixed) - Sum(all)), 1e-15L * SumOfSizes(all));
    }
  }
}

TEST(ClosedFormLnLikelihood, LongDataSetsWhoseProductsLeaveTheRangeOfReals) {
  // Thousands of factors far from 1 (scores far above or below the family's
  // typical size): their product leaves the range of extended reals many
  // times over, and the sum must still agree with the sum of ln PDF.
  CapturedConsole console;
  struct Long {
    const char* spec;
    L from, to;  // the scores spread evenly between these
  };
  const Long rows[] = {
      {"Pareto1(2,3)", 1e6L, 3e6L},       {"Gamma(3,2)", 9, 10},
      {"RNGamma(4.5,0.001)", 2e4L, 3e4L}, {"Beta(2,3)", 1e-6L, 2e-6L},
      {"Beta(3,2)", 1 - 2e-6L, 1 - 1e-6L}, {"Cauchy(0,1)", 1e5L, 2e5L},
      {"Rayleigh(3)", 1e-5L, 2e-5L},      {"Wald3(1.5,1,2)", 5, 6},
      {"ExGaussian(0,1,50)", -8, -7},     {"ChiSquare(3)", 1e-9L, 2e-9L},
      {"t(3)", 1e4L, 2e4L},
  };
  constexpr int N = 5000;
  for (const Long& row : rows) {
    SCOPED_TRACE(row.spec);
    auto rv = Make(row.spec);
    ASSERT_NE(rv, nullptr);
    std::vector<L> x;
    for (int i = 0; i < N; ++i) x.push_back(row.from + (row.to - row.from) * i / (N - 1));
    const std::vector<L> terms = DefinitionTerms(*rv, x);
    EXPECT_LE(std::fabs(Override(*rv, x) - Sum(terms)), 1e-15L * SumOfSizes(terms))
        << D(Override(*rv, x)) << " against " << D(Sum(terms));
  }
  EXPECT_EQ(console.Output(), "");
}

TEST(ClosedFormLnLikelihood, EmptyDataAndAnUninitialisedObject) {
  CapturedConsole console;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.spec);
    auto rv = Make(row.spec);
    ASSERT_NE(rv, nullptr);
    const L x[2] = {0, rv->InverseCDF(0.5L)};
    EXPECT_EQ(rv->LnLikelihood(0, x), 0);
    EXPECT_EQ(rv->LnLikelihood(0, x), rv->GenericRV::LnLikelihood(0, x));
    rv->Initialized = false;
    EXPECT_EQ(rv->LnLikelihood(1, x), MinLnArg);
  }
}
