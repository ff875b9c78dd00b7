// Reference values of the response-time families: density, distribution
// function, a generic quantile and the moments, each row a specification as a
// user types it, with its expected value, a tolerance honest to the
// algorithm, and where the value comes from. The expected values are the
// families' textbook definitions computed independently (ResponseTimeOracles:
// Boost.Math's normal and inverse Gaussian, numerical integration of the
// convolutions), or closed forms written here.
//
// Tolerances. AS 66, which all these families use for the normal
// distribution function, keeps a relative error below 4e-11 in both tails
// (measured against erfc at 30 digits). Wald3's second term takes an
// asymptotic form beyond (A + x Mu)/(Sigma sqrt x) = 5.5 whose relative error
// is below 4e-4 of that term; the rows that meet it allow for it. The
// Faddeeva function's three-term rational approximation has a relative error
// below 1e-6 for imaginary parts beyond 3.5 and up to 1e-4 just beyond real
// part 3.9 near the real axis (measured against the integral at 30 digits).
#include <gtest/gtest.h>

#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "FamilyTestSupport.hpp"
#include "ResponseTimeOracles.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "distributions/families/ExWald.hpp"
#include "support/Dat2Str.hpp"

using namespace kestrum;
using namespace kestrum::test::oracle;
using kestrum::test::CapturedConsole;
using kestrum::test::Make;

namespace {

struct Row {
  std::string spec;
  Fn function;
  L argument;
  L expected;
  L tolerance;  // absolute
  const char* source;
};

constexpr L AS66 = 1e-10L;       // relative, normal tails
constexpr L Exact = 1e-15L;      // relative, closed forms in extended precision
constexpr L Asymptotic = 4e-4L;  // relative, Wald3's asymptotic second term

const char* const Boost = "Boost.Math";
const char* const Closed = "closed form";
const char* const Convolution = "convolution closed form (Boost.Math normal)";
const char* const Integration = "numerical integration of the convolution";

Row Relative(std::string spec, Fn f, L x, L expected, L rel, const char* source) {
  return {std::move(spec), f, x, expected, std::fabs(expected) * rel, source};
}

// Allowance for Wald3's asymptotic second term at x: its relative error
// times the term, where the asymptotic form is used.
L WaldAsymptoticAllowance(L mu, L sigma, L a, L x) {
  const L t = (a + x * mu) / (sigma * std::sqrt(x));
  return t > 5.5L ? Asymptotic * WaldSecondTerm(mu, sigma, a, x) : 0;
}

// For an ex-Wald with Disc >= 0 the density is Lambda exp(e) times the
// distribution function of the Wald stage with drift KDrift; the allowance
// is that factor times the Wald stage's.
L ExWaldAsymptoticAllowance(L mu, L sigma, L a, L lambda, L x) {
  const L k = std::sqrt(mu * mu - 2 * lambda * sigma * sigma);
  const L t = (a + x * k) / (sigma * std::sqrt(x));
  if (t <= 5.5L) return 0;
  const L s2 = sigma * sigma;
  const L e = -lambda * x + (mu - k) * a / s2;
  const L d = a - x * k;
  return lambda * Asymptotic * ExpTimesUpperTail(e + 2 * a * k / s2, t, e - d * d / (2 * s2 * x));
}

Row ExWaldPdfRow(L mu, L sigma, L a, L lambda, L x, L rel) {
  const std::string spec =
      "ExWald(" + RealToStr(mu) + "," + RealToStr(sigma) + "," + RealToStr(a) + "," + RealToStr(lambda) + ")";
  const L f = ExWaldPdf(mu, sigma, a, lambda, x);
  L tol = std::fabs(f) * rel;
  if (mu * mu - 2 * lambda * sigma * sigma > 0) tol += ExWaldAsymptoticAllowance(mu, sigma, a, lambda, x);
  return {spec, Fn::PDF, x, f, tol, Integration};
}

// The ex-Gaussian median by solving the independent distribution function.
L ExGaussianMedian(L mu, L sigma, L rate) {
  boost::uintmax_t iterations = 200;
  const auto range = boost::math::tools::toms748_solve([&](L x) { return ExGaussianCdf(mu, sigma, rate, x) - 0.5L; },
                                                       mu - 5 * sigma, mu + 5 * sigma + 5 / rate,
                                                       boost::math::tools::eps_tolerance<L>(60), iterations);
  return (range.first + range.second) / 2;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  auto add = [&](Row r) { rows.push_back(std::move(r)); };

  // ExGaussian: the convolution closed form, evaluated with Boost's normal.
  for (L x : {-15.0L, -3.0L, 0.0L, 1.0L, 4.0L, 15.0L}) {
    add(Relative("ExGaussian(0,1,1)", Fn::PDF, x, ExGaussianPdf(0, 1, 1, x), AS66, Convolution));
    add({"ExGaussian(0,1,1)", Fn::CDF, x, ExGaussianCdf(0, 1, 1, x), AS66, Convolution});
  }
  add({"ExGaussian(0,1,1)", Fn::Mean, 0, 1, 0, Closed});
  add({"ExGaussian(0,1,1)", Fn::Variance, 0, 2, 0, Closed});
  // Reaction times in milliseconds.
  for (L x : {300.0L, 450.0L, 800.0L}) {
    add(Relative("ExGaussian(400,40,0.01)", Fn::PDF, x, ExGaussianPdf(400, 40, 0.01L, x), AS66, Convolution));
    add({"ExGaussian(400,40,0.01)", Fn::CDF, x, ExGaussianCdf(400, 40, 0.01L, x), AS66, Convolution});
  }
  add(Relative("ExGaussian(400,40,0.01)", Fn::Mean, 0, 500, Exact, Closed));
  add(Relative("ExGaussian(400,40,0.01)", Fn::Variance, 0, 10000 + 1600, Exact, Closed));
  // Rate Sigma = 10: the normal factor sits far in its tail over the whole
  // bulk, where a tail cut at |z| = 7 would give a density of 0 at the mean.
  for (L x : {-1.0L, 0.1L, 2.0L}) {
    add(Relative("ExGaussian(0,1,10)", Fn::PDF, x, ExGaussianPdf(0, 1, 10, x), AS66, Convolution));
    add({"ExGaussian(0,1,10)", Fn::CDF, x, ExGaussianCdf(0, 1, 10, x), AS66, Convolution});
  }
  // Rate Sigma = 200: exp(e) alone would overflow the extended range.
  for (L x : {-5.0L, 0.0L}) {
    add(Relative("ExGaussian(0,1,200)", Fn::PDF, x, ExGaussianPdfByIntegration(0, 1, 200, x), AS66, Integration));
    add({"ExGaussian(0,1,200)", Fn::CDF, x, ExGaussianCdfByIntegration(0, 1, 200, x), AS66, Integration});
  }
  // The generic quantile search (value tolerance 1e-8).
  add({"ExGaussian(0,1,1)", Fn::InverseCDF, 0.5L, ExGaussianMedian(0, 1, 1), 2e-8L, "root of the convolution form"});

  // ExGaussMn(0,1,2) is ExGaussian(0,1,0.5); ExGaussRat(0,2,0.5) has Rate 1.
  add(Relative("ExGaussMn(0,1,2)", Fn::PDF, 1, ExGaussianPdf(0, 1, 0.5L, 1), AS66, Convolution));
  add({"ExGaussMn(0,1,2)", Fn::CDF, 3, ExGaussianCdf(0, 1, 0.5L, 3), AS66, Convolution});
  add({"ExGaussMn(0,1,2)", Fn::Mean, 0, 2, 0, Closed});
  add({"ExGaussMn(0,1,2)", Fn::Variance, 0, 5, 0, Closed});
  add(Relative("ExGaussRat(0,2,0.5)", Fn::PDF, 1, ExGaussianPdf(0, 2, 1, 1), AS66, Convolution));
  add({"ExGaussRat(0,2,0.5)", Fn::CDF, 1, ExGaussianCdf(0, 2, 1, 1), AS66, Convolution});
  add({"ExGaussRat(0,2,0.5)", Fn::Mean, 0, 1, 0, Closed});
  add({"ExGaussRat(0,2,0.5)", Fn::Variance, 0, 5, 0, Closed});

  // ExpoNo: the normal distribution function of the logit; its density is
  // the generic difference quotient with step 1e-8 (good to about 1e-7
  // here), compared with the logit-normal density phi(z)/(Sigma x (1 - x)).
  const auto logitNormalPdf = [](L mu, L sigma, L x) {
    const L z = (std::log(x / (1 - x)) - mu) / sigma;
    return std::exp(-z * z / 2) / (std::sqrt(2 * Pi) * sigma * x * (1 - x));
  };
  add({"ExpoNo(0,1)", Fn::CDF, 0.5L, 0.5L, 0, Closed});
  add({"ExpoNo(0.5,2)", Fn::CDF, 0.8L, Phi((std::log(4.0L) - 0.5L) / 2), AS66, Boost});
  add({"ExpoNo(0.5,2)", Fn::CDF, 0.01L, Phi((std::log(0.01L / 0.99L) - 0.5L) / 2), AS66, Boost});
  add(Relative("ExpoNo(0.5,2)", Fn::PDF, 0.3L, logitNormalPdf(0.5L, 2, 0.3L), 1e-6L, Closed));
  add(Relative("ExpoNo(0,0.5)", Fn::PDF, 0.6L, logitNormalPdf(0, 0.5L, 0.6L), 1e-6L, Closed));
  // By symmetry of the logit about 0 (the generic integral to 1e-8).
  add({"ExpoNo(0,1)", Fn::Mean, 0, 0.5L, 1e-7L, "symmetry"});

  // Wald3 against Boost's inverse Gaussian.
  for (L x : {0.2L, 1.0L, 3.0L}) {
    add(Relative("Wald3(1,1,1)", Fn::PDF, x, WaldPdf(1, 1, 1, x), Exact * 10, Boost));
    add({"Wald3(1,1,1)", Fn::CDF, x, WaldCdf(1, 1, 1, x), AS66, Boost});
  }
  // Here (A + x Mu)/(Sigma sqrt x) = 7.2: the asymptotic second term.
  add({"Wald3(1,1,1)", Fn::CDF, 0.02L, WaldCdf(1, 1, 1, 0.02L), AS66 + WaldAsymptoticAllowance(1, 1, 1, 0.02L), Boost});
  add({"Wald3(1,1,1)", Fn::Mean, 0, 1, 0, Closed});
  add({"Wald3(1,1,1)", Fn::Variance, 0, 1, 0, Closed});
  add({"Wald3(1,1,1)", Fn::InverseCDF, 0.5L, bm::quantile(Wald(1, 1, 1), 0.5L), 1e-3L,
       "Boost.Math; generic search to 0.001"});
  add(Relative("Wald3(2,0.5,3)", Fn::PDF, 1.5L, WaldPdf(2, 0.5L, 3, 1.5L), Exact * 10, Boost));
  add({"Wald3(2,0.5,3)", Fn::CDF, 1.2L, WaldCdf(2, 0.5L, 3, 1.2L), AS66 + WaldAsymptoticAllowance(2, 0.5L, 3, 1.2L),
       Boost});
  add(Relative("Wald3(2,0.5,3)", Fn::Mean, 0, 1.5L, Exact, Closed));
  add(Relative("Wald3(2,0.5,3)", Fn::Variance, 0, 0.25L * 3 / 8, Exact, Closed));
  // 2 A Mu/Sigma^2 = 20000: ExpTerm is beyond the range of reals and the
  // asymptotic term serves everywhere; the distribution function is the
  // integral of Boost's density.
  add({"Wald3(1,1,10000)", Fn::CDF, 10100,
       Integrate([](L s) { return WaldPdf(1, 1, 10000, s); }, 8000, 10100, {9000, 9500, 9800, 10000}),
       1e-9L + WaldAsymptoticAllowance(1, 1, 10000, 10100), "integral of Boost.Math's density"});

  // ExWald, Disc = 0.5 >= 0: the Wald stage with drift sqrt 0.5.
  for (L x : {0.3L, 2.0L, 10.0L, 40.0L}) add(ExWaldPdfRow(1, 1, 1, 0.25L, x, 1e-9L));
  for (L x : {2.0L, 10.0L}) add({"ExWald(1,1,1,0.25)", Fn::CDF, x, ExWaldCdf(1, 1, 1, 0.25L, x), 1e-9L, Integration});
  add({"ExWald(1,1,1,0.25)", Fn::Mean, 0, 5, 0, Closed});
  add({"ExWald(1,1,1,0.25)", Fn::Variance, 0, 17, 0, Closed});
  // ExWald, Disc = -1: the Faddeeva function. At 0.04 its argument is
  // 0.14 + 3.54i (rational form), at 0.3, 1.5 and 6 inside the series' region,
  // at 32 it is 4 + 0.125i (rational form near the real axis).
  add(ExWaldPdfRow(1, 1, 1, 1, 0.04L, 1.5e-6L));
  for (L x : {0.3L, 1.5L, 6.0L}) add(ExWaldPdfRow(1, 1, 1, 1, x, 1e-9L));
  add(ExWaldPdfRow(1, 1, 1, 1, 32, 2e-4L));
  for (L x : {1.5L, 6.0L}) add({"ExWald(1,1,1,1)", Fn::CDF, x, ExWaldCdf(1, 1, 1, 1, x), 1e-9L, Integration});
  add({"ExWald(1,1,1,1)", Fn::Mean, 0, 2, 0, Closed});
  add({"ExWald(1,1,1,1)", Fn::Variance, 0, 2, 0, Closed});
  // A narrow Wald stage (mean 2, SD 0.014) with Disc = 2 just above 0: the
  // density at the mean is Lambda exp(9719) times a distribution function of
  // about exp(-9700), far below that stage's own lower bound.
  add(ExWaldPdfRow(100, 1, 200, 4999, 2, 1e-9L));
  add(ExWaldPdfRow(100, 1, 200, 4999, 2.02L, 1e-9L));

  // ExWaldMn(1,1,1,4) is ExWald(1,1,1,0.25).
  add(Relative("ExWaldMn(1,1,1,4)", Fn::PDF, 2, ExWaldPdf(1, 1, 1, 0.25L, 2), 1e-9L, Integration));
  add({"ExWaldMn(1,1,1,4)", Fn::Mean, 0, 5, 0, Closed});

  // ExWaldMSM(400,50,100): a Wald stage of mean 400 and SD 50 (boundary 160,
  // drift 0.4, unit diffusion) and an exponential stage of mean 100.
  for (L x : {300.0L, 500.0L, 900.0L}) {
    Row r = ExWaldPdfRow(0.4L, 1, 160, 0.01L, x, 1e-9L);
    r.spec = "ExWaldMSM(400,50,100)";
    add(r);
  }
  add({"ExWaldMSM(400,50,100)", Fn::CDF, 500, ExWaldCdf(0.4L, 1, 160, 0.01L, 500),
       1e-9L + WaldAsymptoticAllowance(0.4L, 1, 160, 500) + ExWaldAsymptoticAllowance(0.4L, 1, 160, 0.01L, 500) / 0.01L,
       Integration});
  add(Relative("ExWaldMSM(400,50,100)", Fn::Mean, 0, 500, Exact, Closed));
  add(Relative("ExWaldMSM(400,50,100)", Fn::Variance, 0, 2500 + 10000, Exact, Closed));

  // ExpSum: the hypoexponential closed forms; near-equal rates against the
  // gamma with two stages.
  for (L x : {0.5L, 3.0L}) {
    add(Relative("ExpSum(1,2)", Fn::PDF, x, 2 * (std::exp(-x) - std::exp(-2 * x)), Exact * 10, Closed));
    add({"ExpSum(1,2)", Fn::CDF, x, 1 - 2 * std::exp(-x) + std::exp(-2 * x), Exact, Closed});
  }
  add({"ExpSum(1,2)", Fn::Mean, 0, 1.5L, 0, Closed});
  add({"ExpSum(1,2)", Fn::Variance, 0, 1.25L, 0, Closed});
  const bm::gamma_distribution<L> erlang2(2, 1);
  add(Relative("ExpSum(1,1.0000000001)", Fn::PDF, 1, bm::pdf(erlang2, 1.0L), 1e-9L, Boost));
  add(Relative("ExpSum(1,1.0000000001)", Fn::CDF, 1, bm::cdf(erlang2, 1.0L), 1e-9L, Boost));
  // Equal rates are moved apart: ExpSum(1.000001,1).
  add(Relative("ExpSum(1,1)", Fn::Mean, 0, 1 / 1.000001L + 1, Exact, Closed));
  add(Relative("ExpSum(1,1)", Fn::PDF, 1, bm::pdf(erlang2, 1.0L), 2e-6L, Boost));

  // ExpSumT: the distribution function against the convolution integral;
  // the density is the generic difference quotient with step 8e-8.
  for (L x : {0.5L, 1.0L, 2.5L}) add({"ExpSumT(1,2,1)", Fn::CDF, x, ExpSumTCdf(1, 2, 1, x), 1e-14L, Integration});
  for (L x : {0.5L, 2.5L}) add({"ExpSumT(1,2,1)", Fn::PDF, x, ExpSumTPdf(1, 2, 1, x), 2e-7L, Integration});
  for (L x : {0.2L, 5.0L}) add({"ExpSumT(3,0.5,0.4)", Fn::CDF, x, ExpSumTCdf(3, 0.5L, 0.4L, x), 1e-14L, Integration});
  // Mean of the truncated stage 1/Rate1 - Cutoff e^(-Rate1 Cutoff)/(1 - e^(-Rate1 Cutoff))
  // plus 1/Rate2, by the generic integral to 1e-8 over the support, which
  // ends at 14/Rate2 + Cutoff = 8: the part of the mean beyond,
  // e^(-Rate2 8) TailCoef/Rate2 = 1.5e-7, is missing.
  const L tailOfMean = std::exp(-16.0L) * (std::exp(1.0L) - 1) / (1 - std::exp(-1.0L)) / 2;
  add({"ExpSumT(1,2,1)", Fn::Mean, 0, 1 - std::exp(-1.0L) / (1 - std::exp(-1.0L)) + 0.5L - tailOfMean, 1e-8L, Closed});
  // Equal rates are moved 0.5e-6 apart, which changes the values by about 1e-6.
  add({"ExpSumT(1,1,0.5)", Fn::CDF, 1, ExpSumTCdf(1, 1, 0.5L, 1), 2e-6L, Integration});
  return rows;
}

TEST(ResponseTimeReferenceValues, EveryRowMatchesItsSource) {
  CapturedConsole console;
  for (const Row& row : Rows()) {
    std::unique_ptr<GenericRV> rv = Make(row.spec);
    ASSERT_NE(rv, nullptr) << row.spec;
    const Real args[] = {row.argument};
    LastWarningCode = 0;
    const Real got = rv->ResultFromFuncType(static_cast<FuncType>(row.function), args);
    EXPECT_NEAR_REAL(got, row.expected, row.tolerance)
        << row.spec << " function " << static_cast<int>(row.function) << " at " << static_cast<double>(row.argument)
        << " (expected from " << row.source << ")";
    EXPECT_EQ(LastWarningCode, 0) << row.spec << " warned";
  }
  EXPECT_EQ(console.Output(), "");
}

// The real part of the Faddeeva function in both of its regions, against
// its integral and, on the imaginary axis, exp(y^2) erfc(y).
TEST(ResponseTimeReferenceValues, FaddeevaRealPart) {
  struct Case {
    L x, y, rel;
  };
  const Case cases[] = {
      {0.01L, 0.01L, 1e-10L}, {0.5L, 0.5L, 1e-10L}, {1, 0.1L, 1e-10L},       {2, 2, 1e-10L},
      {3, 1, 1e-10L},         {3.9L, 0.3L, 1e-10L}, {3.9L, 3, 1e-10L},       {0.5L, 5, 1e-7L},
      {6, 0.5L, 1e-6L},       {8, 3, 1e-7L},        {0.14L, 3.54L, 1.5e-6L}, {4, 0.125L, 2e-4L},
  };
  for (const Case& c : cases) {
    const L expected = ReWByIntegration(c.x, c.y);
    EXPECT_NEAR_REAL(ReW(c.x, c.y), expected,
                std::fabs(expected) * c.rel)
        << "w(" << static_cast<double>(c.x) << " + " << static_cast<double>(c.y) << "i)";
  }
  for (L y : {0.2L, 1.0L, 2.9L, 3.5L}) {
    const L expected = std::exp(y * y) * bm::erfc(y);
    EXPECT_NEAR_REAL(ReW(0, y), expected,
                expected * (y > 3 ? 1.5e-6L : 1e-10L))
        << "w(" << static_cast<double>(y) << "i)";
  }
}

}  // namespace
