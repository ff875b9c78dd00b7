// End-to-end runs of the signal-detection families: each family in a
// parameters file with every parameter fixed, fitted by maximum likelihood
// to scores that are values of its distribution, and the report's -2 ln L
// against the probabilities enumerated here: binomial probabilities from
// Boost.Math for every count, z of each adjusted proportion by the shared
// normal quantile, A' from its definition. The report prints four decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "distributions/families/Normal.hpp"

#ifdef KESTRUM_HAVE_BOOST
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>

namespace kestrum {
namespace {

namespace bm = boost::math;
using L = long double;

struct Mass {
  L value;
  L prob;
};

std::vector<Mass> Merged(std::vector<Mass> m) {
  std::sort(m.begin(), m.end(), [](const Mass& a, const Mass& b) { return a.value < b.value; });
  std::vector<Mass> out;
  for (const Mass& x : m) {
    if (!out.empty() && x.value - out.back().value <= 1e-12L) out.back().prob += x.prob;
    else out.push_back(x);
  }
  return out;
}

// z of every count of n trials at p, adjusted by a (without an adjustment 0
// and n left out and the rest renormalised), with its probability.
std::vector<Mass> ZScores(int n, L p, L a) {
  const bm::binomial_distribution<L> b(n, p);
  std::vector<Mass> out;
  L total = 0;
  for (int k = 0; k <= n; ++k) {
    if (a == 0 && (k == 0 || k == n)) continue;
    const L c = k == 0 ? a : k == n ? n - a : k;
    out.push_back({StandardNormal->InverseCDF(c / n), bm::pdf(b, static_cast<L>(k))});
    total += out.back().prob;
  }
  for (Mass& m : out) m.prob /= total;
  return out;
}

std::vector<Mass> DPrimes(int ns, L ph, int nn, L pf, L a) {
  std::vector<Mass> m;
  for (const Mass& h : ZScores(ns, ph, a))
    for (const Mass& f : ZScores(nn, pf, a)) m.push_back({h.value - f.value, h.prob * f.prob});
  return Merged(m);
}

L APrimeDefinition(L h, L f) {
  if (h < f) return 0.5L - (f - h) * (1 + f - h) / (4 * f * (1 - h));
  if (f == 1 || h == 0) return 0.5L;
  return 0.5L + (h - f) * (1 + h - f) / (4 * h * (1 - f));
}

std::vector<Mass> APrimes(int ns, L ph, int nn, L pf) {
  const bm::binomial_distribution<L> hb(ns, ph), fb(nn, pf);
  std::vector<Mass> m;
  for (int i = 0; i <= ns; ++i)
    for (int k = 0; k <= nn; ++k)
      m.push_back({APrimeDefinition(static_cast<L>(i) / ns, static_cast<L>(k) / nn),
                   bm::pdf(hb, static_cast<L>(i)) * bm::pdf(fb, static_cast<L>(k))});
  return Merged(m);
}

// The report's -2 ln L after the line that names the distribution.
L ReportedM2LnL(const std::string& report, const std::string& description) {
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Best fitting parameters for distribution ", 0) != 0) continue;
    EXPECT_EQ(line.substr(line.find(": ") + 2), description);
    if (!std::getline(in, line) || line.rfind("-2 Ln(Likelihood):", 0) != 0) break;
    return std::stold(line.substr(line.find(':') + 1));
  }
  ADD_FAILURE() << "no likelihood for " << description << " in\n" << report;
  return 0;
}

struct Case {
  const char* name;           // the files' base name
  std::string spec;           // the distribution line
  std::string description;    // as the report names it
  std::vector<Mass> values;   // its values and probabilities
  std::vector<int> picked;    // the indexes of the values given as scores
};

TEST(EndToEndSignalDetection, LikelihoodsOfEachFamilyRunThroughTheProgram) {
  test::ScopedTempDir dir;
  const L sym = bm::cdf(bm::normal_distribution<L>(), 0.5L);  // Phi(TrueDP / 2), TrueDP = 1
  const std::vector<Case> cases = {
      {"zfromp", "ZfromP(10,0.3,0.5) FFF", "ZfromP(10,0.3,0.5)", ZScores(10, 0.3L, 0.5L), {0, 2, 3, 3, 5}},
      {"dprime", "YNdPrime(5,0.7,4,0.4,0.5) FFFFF", "YNdPrime(5,0.7,4,0.4,0.5)", DPrimes(5, 0.7L, 4, 0.4L, 0.5L),
       {1, 7, 12, 12, 20}},
      {"dprimesym", "YNdPrimeSym(6,1,0) FFF", "YNdPrimeSym(6,1,0)", DPrimes(6, sym, 6, 1 - sym, 0), {0, 4, 9, 10}},
      {"aprime", "APrime(6,0.3,5,0.6) FFFF", "APrime(6,0.3,5,0.6) -> 0.2679", APrimes(6, 0.3L, 5, 0.6L),
       {0, 3, 8, 8, 15}},
      {"aprimesym", "APrimeSym(8,0.7) FF", "APrimeSym(8,0.7) -> 0.7857", APrimes(8, 0.7L, 8, 0.3L), {5, 11, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::string scores;
    L m2lnl = 0;
    for (int i : c.picked) {
      ASSERT_LT(static_cast<std::size_t>(i), c.values.size());
      char text[64];
      std::snprintf(text, sizeof text, "%.18Lg\n", c.values[static_cast<std::size_t>(i)].value);
      scores += text;
      m2lnl -= 2 * std::log(c.values[static_cast<std::size_t>(i)].prob);
    }
    test::WriteFile(std::string(c.name) + ".dat", scores);
    test::WriteFile(std::string(c.name) + ".rsp", "NDISTS 1\n" + c.spec + "\nMLEFIT " + c.name + ".dat\n");
    const test::ProgramRun run = test::RunProgram({std::string("@") + c.name});
    EXPECT_EQ(run.code, 0) << run.console;
    const std::string report = test::ReadFile(std::string(c.name) + ".txt");
    // Each binomial's support leaves out at most 1e-6 of its probability.
    EXPECT_NEAR(static_cast<double>(ReportedM2LnL(report, c.description)), static_cast<double>(m2lnl), 6e-5);
  }
}

// The number after a report line's label.
L ReportedValue(const std::string& report, const std::string& label) {
  const std::size_t at = report.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << label << "\" in\n" << report;
    return 0;
  }
  return std::stold(report.substr(at + label.size()));
}

L CumulatedAt(const std::vector<Mass>& m, L x) {
  L s = 0;
  for (const Mass& v : m)
    if (v.value <= x) s += v.prob;
  return s;
}

// The other three criteria with every parameter fixed: percentiles (the
// table's predicted proportions are the distribution function, printed with
// six decimals), moments and chi-square over bins, each against the
// enumeration.
TEST(EndToEndSignalDetection, PercentileMomentAndChiSquareCriteriaRunThroughTheProgram) {
  test::ScopedTempDir dir;
  {
    const std::vector<Mass> m = DPrimes(5, 0.7L, 4, 0.4L, 0.5L);
    const L x[] = {-0.5L, 0.3L, 1.4L};
    const L p[] = {0.2L, 0.5L, 0.9L};
    test::WriteFile("pct.rsp", "NDISTS 1\nYNdPrime(5,0.7,4,0.4,0.5) FFFFF\nPCTILEFIT 3\n0.2 -0.5\n0.5 0.3\n0.9 1.4\n");
    const test::ProgramRun run = test::RunProgram({"@pct"});
    EXPECT_EQ(run.code, 0) << run.console;
    const std::string report = test::ReadFile("pct.txt");
    L sse = 0;
    for (int i = 0; i < 3; ++i) {
      const L f = CumulatedAt(m, x[i]);
      char row[64];
      std::snprintf(row, sizeof row, "%8.4Lf %10.6Lf %10.6Lf", x[i], p[i], f);
      EXPECT_NE(report.find(row), std::string::npos) << row << " not in\n" << report;
      sse += (f - p[i]) * (f - p[i]);
    }
    EXPECT_NEAR(static_cast<double>(ReportedValue(report, "Sum of squared errors:")), static_cast<double>(sse), 6e-5);
  }
  {
    const std::vector<Mass> m = APrimes(6, 0.3L, 5, 0.6L);
    L mean = 0, square = 0;
    for (const Mass& v : m) {
      mean += v.value * v.prob;
      square += v.value * v.value * v.prob;
    }
    const L var = square - mean * mean;
    test::WriteFile("mom.rsp", "NDISTS 1\nAPrime(6,0.3,5,0.6) FFFF\nMOMENTFIT 2\n0.5\n0.1\n");
    const test::ProgramRun run = test::RunProgram({"@mom"});
    EXPECT_EQ(run.code, 0) << run.console;
    const L sse = (mean - 0.5L) * (mean - 0.5L) + (var - 0.1L) * (var - 0.1L);
    EXPECT_NEAR(static_cast<double>(ReportedValue(test::ReadFile("mom.txt"), "Sum of squared errors:")),
                static_cast<double>(sse), 6e-5);
  }
  {
    const std::vector<Mass> m = ZScores(10, 0.3L, 0.5L);
    const L edges[] = {-2, -0.8L, -0.2L, 2};
    const L observed[] = {30, 40, 30};
    test::WriteFile("chi.rsp", "NDISTS 1\nZfromP(10,0.3,0.5) FFF\nCHISQFIT 3\n-2\n-0.8 30\n-0.2 40\n2 30\n");
    const test::ProgramRun run = test::RunProgram({"@chi"});
    EXPECT_EQ(run.code, 0) << run.console;
    L chi = 0;
    for (int i = 0; i < 3; ++i) {
      const L e = 100 * (CumulatedAt(m, edges[i + 1]) - CumulatedAt(m, edges[i]));
      chi += (observed[i] - e) * (observed[i] - e) / e;
    }
    EXPECT_NEAR(static_cast<double>(ReportedValue(test::ReadFile("chi.txt"), "ChiSquare =")), static_cast<double>(chi),
                6e-5);
  }
}

// The bundled example: twelve observers' d' written with four decimals. A
// score counts as the value nearest it, so the likelihood at the starting
// parameters is the enumeration's at those values; the fit of the true d'
// must do better, and lie within the observed range.
TEST(EndToEndSignalDetection, TheBundledExampleFitsTheObserversSensitivity) {
  test::ScopedTempDir dir;
  std::filesystem::copy_file(std::filesystem::path(KESTRUM_EXAMPLES_DIR) / "dprime.rsp", "dprime.rsp");
  std::vector<L> scores;
  {
    std::ifstream in("dprime.rsp");
    std::string line;
    bool data = false;
    while (std::getline(in, line)) {
      if (data) scores.push_back(std::stold(line));
      if (line.rfind("MLEFIT", 0) == 0) data = true;
    }
  }
  ASSERT_EQ(scores.size(), 12u);
  const L ph = bm::cdf(bm::normal_distribution<L>(), 0.5L);
  const std::vector<Mass> m = DPrimes(50, ph, 50, 1 - ph, 0.5L);
  L start = 0;
  for (L x : scores) {
    const Mass* best = &m.front();
    for (const Mass& v : m)
      if (std::fabs(v.value - x) < std::fabs(best->value - x)) best = &v;
    start -= 2 * std::log(best->prob);
  }
  const test::ProgramRun run = test::RunProgram({"@dprime"});
  EXPECT_EQ(run.code, 0) << run.console;
  const std::string report = test::ReadFile("dprime.txt");
  const std::string head = "Best fitting parameters for distribution 1: YNdPrimeSym(50,";
  const std::size_t at = report.find(head);
  ASSERT_NE(at, std::string::npos) << report;
  const L fitted = std::stold(report.substr(at + head.size()));
  EXPECT_GT(fitted, *std::min_element(scores.begin(), scores.end()));
  EXPECT_LT(fitted, *std::max_element(scores.begin(), scores.end()));
  EXPECT_LT(ReportedValue(report, "-2 Ln(Likelihood):"), start);
}

}  // namespace
}  // namespace kestrum
#endif
