// End-to-end runs of the derived families: each family in a parameters file,
// fixed parameters, a likelihood report from the built program. The expected
// -2 ln L values are the closed-form densities of the derived distributions,
// computed here; the report prints four decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/distributions/normal.hpp>
#endif

namespace kestrum {
namespace {

namespace fs = std::filesystem;

struct Expected {
  std::string description;  // the report's "Best fitting parameters" text (a prefix)
  long double m2lnl;
  long double tolerance;
};

// Runs the program on a fixture's parameters file and returns the report.
std::string RunCase(const std::string& rsp, const std::string& report) {
  fs::copy(fs::path(KESTRUM_CASES_DIR) / "derived", fs::current_path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string command = std::string("'") + KESTRUM_BINARY + "' @" + rsp + " > console.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return test::ReadFile(report);
}

void ExpectReport(const std::string& text, const std::vector<Expected>& expected) {
  std::istringstream in(text);
  std::string line;
  std::size_t k = 0;
  while (std::getline(in, line)) {
    const std::string best = "Best fitting parameters for distribution ";
    if (line.rfind(best, 0) == 0) {
      ASSERT_LT(k, expected.size());
      EXPECT_EQ(line.substr(line.find(": ") + 2, expected[k].description.size()), expected[k].description);
      ASSERT_TRUE(std::getline(in, line));
      ASSERT_EQ(line.rfind("-2 Ln(Likelihood):", 0), 0u) << line;
      const long double value = std::stold(line.substr(line.find(':') + 1));
      EXPECT_NEAR(static_cast<double>(value), static_cast<double>(expected[k].m2lnl),
                  static_cast<double>(expected[k].tolerance))
          << expected[k].description;
      ++k;
    }
  }
  EXPECT_EQ(k, expected.size());
}

long double M2LnL(const std::vector<long double>& x, const std::function<long double(long double)>& density) {
  long double s = 0;
  for (long double v : x) s -= 2 * std::log(density(v));
  return s;
}

constexpr long double Printed = 6e-5L;  // four decimals

TEST(EndToEndDerived, TheTransformationsRunThroughTheProgram) {
  test::ScopedTempDir dir;
  const std::vector<long double> x = {1.5L, 2, 2.5L, 3};
  const std::vector<Expected> expected = {
      // 2U + 1: uniform on [1, 3].
      {"LinearTrans(Uniform(0,1),2,1)", M2LnL(x, [](long double) { return 0.5L; }), Printed},
      // U^2, U on [1, 2]: density 1 / (2 sqrt y).
      {"PowerTrans(Uniform(1,2),2)", M2LnL(x, [](long double y) { return 1 / (2 * std::sqrt(y)); }), Printed},
      // ln U, U on [1, 30]: density e^y / 29.
      {"LnTrans(Uniform(1,30))", M2LnL(x, [](long double y) { return std::exp(y) / 29; }), Printed},
      // e^U, U on [0, 2]: density 1 / (2 y).
      {"ExpTrans(Uniform(0,2))", M2LnL(x, [](long double y) { return 1 / (2 * y); }), Printed},
      // 1/U, U on [0.25, 1]: density (1 / 0.75) / y^2.
      {"InverseTrans(Uniform(0.25,1))", M2LnL(x, [](long double y) { return 1 / (0.75L * y * y); }), Printed},
  };
  ExpectReport(RunCase("transforms", "transformsscores1.txt"), expected);
}

#ifdef KESTRUM_HAVE_BOOST
TEST(EndToEndDerived, ArcsinTruncationAndBoundingRunThroughTheProgram) {
  test::ScopedTempDir dir;
  namespace bm = boost::math;
  const bm::normal_distribution<long double> n01;
  const std::vector<long double> x = {0.6L, 0.8L, 1.0L, 1.2L};
  // arcsin(sqrt(Phi(X/2))) of a standard normal: with s = sin^2 y and
  // z = 2 Phi^-1(s), the density phi(z) 2 sin(2y) / phi(z / 2). The family
  // goes back through the normal quantile approximation, good to 4.5e-4 in
  // z, which moves each density by about 1e-3 of itself.
  auto arcsin = [&](long double y) {
    const long double s = std::sin(y) * std::sin(y);
    const long double q = bm::quantile(n01, s);
    return bm::pdf(n01, 2 * q) * 2 * std::sin(2 * y) / bm::pdf(n01, q);
  };
  const long double kept = bm::cdf(n01, 1.0L) - bm::cdf(n01, -1.0L);
  auto truncated = [&](long double v) { return bm::pdf(n01, (v - 1) / 0.5L) / 0.5L / kept; };
  // Bounded(Uniform(0,2),0.6,1.2): masses 0.3 at 0.6 and 0.4 at 1.2,
  // density 0.5 between.
  auto bounded = [](long double v) { return v == 0.6L ? 0.3L : v == 1.2L ? 0.4L : 0.5L; };
  auto boundedP = [&](long double v) { return bm::pdf(n01, (v - 0.9L) / 0.3L) / 0.3L; };
  const std::vector<Expected> expected = {
      {"ArcsinTrans(Normal(0,1))", M2LnL(x, arcsin), 0.01L},
      // AS 66 for the kept probability, good to 1e-9.
      {"Truncated(Normal(1,0.5),0.5,1.5)", M2LnL(x, truncated), Printed},
      // The limits are the exponential's 0.1 and 0.9 quantiles, which keep 0.8.
      {"Truncated(Exponential(1),0.1054,2.303)", M2LnL(x, [](long double v) { return std::exp(-v) / 0.8L; }),
       Printed},
      {"Bounded(Uniform(0,2),0.6,1.2)", M2LnL(x, bounded), Printed},
      // The limits are the basis's 0.1 and 0.9 quantiles; every score lies between.
      {"Bounded(Normal(0.9,0.3),", M2LnL(x, boundedP), Printed},
  };
  ExpectReport(RunCase("truncation", "truncationscores2.txt"), expected);
}
#endif

}  // namespace
}  // namespace kestrum
