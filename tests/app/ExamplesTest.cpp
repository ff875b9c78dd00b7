// The bundled examples: their data are what the committed generator writes,
// and the demo runs, twice in a row without a question, and finds the
// lognormal's closed-form maximum-likelihood estimates.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "NearReal.hpp"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedTempDir;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, '\t')) fields.push_back(f);
  return fields;
}

TEST(Examples, BundledDataAreWhatTheGeneratorWrites) {
  ScopedTempDir dir;
  ASSERT_EQ(Shell(std::string("'") + KESTRUM_EXAMPLES_GENERATOR + "' ."), 0);
  for (const char* name : {"rt.dat", "participants.dat"})
    EXPECT_EQ(ReadFile(name), ReadFile(std::string(KESTRUM_EXAMPLES_DIR) + "/" + name)) << name;
}

TEST(Examples, DemoRunsAndFindsTheLogNormalEstimates) {
  ScopedTempDir dir;
  for (const char* name : {"demo.rsp", "rt.dat"})
    fs::copy_file(fs::path(KESTRUM_EXAMPLES_DIR) / name, name);
  const std::string command =
      std::string("'") + KESTRUM_BINARY + "' @demo < /dev/null > console.out 2>&1";
  ASSERT_EQ(Shell(command), 0) << ReadFile("console.out");
  ASSERT_EQ(Shell(command), 0) << ReadFile("console.out");  // replaces its reports unasked
  const std::string console = ReadFile("console.out");
  EXPECT_NE(console.find("Kestrum terminated normally."), std::string::npos) << console;

  // Closed form: the estimates are the mean and the standard deviation
  // (divisor n) of ln x.
  std::stringstream data(ReadFile("rt.dat"));
  std::vector<long double> lx;
  long double v;
  while (data >> v) lx.push_back(std::log(v));
  ASSERT_EQ(lx.size(), 300u);
  long double mu = 0, ss = 0;
  for (long double y : lx) mu += y;
  mu /= lx.size();
  for (long double y : lx) ss += (y - mu) * (y - mu);
  const long double sigma = std::sqrt(ss / lx.size());

  // Tab line: 1, then per distribution its parameters, -ln L, chi2, df, p.
  const std::vector<std::string> f = TabFields(ReadFile("demo.tab"));
  ASSERT_EQ(f.size(), 1u + 6 + 6 + 6 + 7) << ReadFile("demo.tab");
  EXPECT_NEAR_REAL(std::stold(f[7]), mu, 1e-3L);
  EXPECT_NEAR_REAL(std::stold(f[8]), sigma, 1e-3L);
  // The lognormal, which made the data, has the largest likelihood.
  const long double normal = std::stold(f[3]), lognormal = std::stold(f[9]),
                    gamma = std::stold(f[15]), weibull = std::stold(f[22]);
  EXPECT_LT(lognormal, normal);
  EXPECT_LT(lognormal, gamma);
  EXPECT_LT(lognormal, weibull);
  EXPECT_NE(ReadFile("demo.txt").find("Title:\n  Four candidate families"), std::string::npos);
}

TEST(Examples, ParticipantsGiveOneTabLinePerDataSet) {
  ScopedTempDir dir;
  for (const char* name : {"participants.rsp", "participants.dat"})
    fs::copy_file(fs::path(KESTRUM_EXAMPLES_DIR) / name, name);
  ASSERT_EQ(Shell(std::string("'") + KESTRUM_BINARY + "' @participants < /dev/null > out 2>&1"),
            0)
      << ReadFile("out");
  std::stringstream tab(ReadFile("participants.tab"));
  std::string line;
  int d = 0;
  while (std::getline(tab, line)) EXPECT_EQ(TabFields(line).at(0), std::to_string(++d));
  EXPECT_EQ(d, 5);
  EXPECT_NE(ReadFile("participants.txt").find("** Data set 5:"), std::string::npos);
}

// The bins example: the norms' histogram has the log-likelihood worked out
// from its file by hand, and the polygon of a truncated lognormal lands on
// the lognormal's closed-form estimates (the truncation at 100 and 1500 ms
// keeps all but about 1e-4 of it, and 200 bins of 7 ms follow it closely),
// as does, more coarsely, the histogram whose basis a bins file names.
TEST(Examples, BinsExampleMatchesTheNormsAndTheLogNormal) {
  ScopedTempDir dir;
  for (const char* name : {"bins.rsp", "rt.dat", "rt-norms.bins", "rt-lognormal.bins"})
    fs::copy_file(fs::path(KESTRUM_EXAMPLES_DIR) / name, name);
  ASSERT_EQ(Shell(std::string("'") + KESTRUM_BINARY + "' @bins < /dev/null > out 2>&1"), 0) << ReadFile("out");

  // The norms: ten bins of 100 ms from 100 ms, percentages on lines 3..12.
  std::stringstream norms(ReadFile("rt-norms.bins"));
  std::string line;
  std::vector<long double> weights;
  for (int k = 1; std::getline(norms, line); ++k)
    if (k >= 3) weights.push_back(std::stold(line));
  ASSERT_EQ(weights.size(), 10u);
  long double total = 0;
  for (long double w : weights) total += w;
  std::stringstream data(ReadFile("rt.dat"));
  long double v, lnL = 0, mu = 0, ss = 0;
  std::vector<long double> lx;
  while (data >> v) {
    lnL += std::log(weights[static_cast<std::size_t>((v - 100) / 100)] / total / 100);
    lx.push_back(std::log(v));
  }
  ASSERT_EQ(lx.size(), 300u);
  for (long double y : lx) mu += y;
  mu /= lx.size();
  for (long double y : lx) ss += (y - mu) * (y - mu);
  const long double sigma = std::sqrt(ss / lx.size());

  // Tab line: 1; the histogram's -ln L, chi2, df, p; the frequency
  // polygon's; then the polygon's four parameters, its -ln L, chi2, df and
  // p; and the same for the histogram read with its basis from a file.
  const std::vector<std::string> f = TabFields(ReadFile("bins.tab"));
  ASSERT_EQ(f.size(), 1u + 4 + 4 + 8 + 8) << ReadFile("bins.tab");
  EXPECT_NEAR_REAL(std::stold(f[1]), -lnL, 1e-4L);
  EXPECT_NEAR_REAL(std::stold(f[9]), mu, 2e-3L);
  EXPECT_NEAR_REAL(std::stold(f[10]), sigma, 3e-3L);
  EXPECT_EQ(f[11], "100.000");
  EXPECT_EQ(f[12], "1500.000");
  EXPECT_LT(std::stold(f[13]), std::stold(f[1]));  // the fitted shape beats the norms
  // The 14 bins of 100 ms are coarse beside the lognormal's spread of about
  // 120 ms; its limits stay where the file's first line put them.
  EXPECT_NEAR_REAL(std::stold(f[17]), mu, 2e-2L);
  EXPECT_NEAR_REAL(std::stold(f[18]), sigma, 2e-2L);
  EXPECT_EQ(f[19], "100.000");
  EXPECT_EQ(f[20], "1500.000");
  EXPECT_NE(ReadFile("bins.txt").find("ApprHistogram(Truncated(LogNormal("), std::string::npos);
}

// The README shows the bundled demo file exactly, as an indented block, and
// links the manual, which exists.
TEST(Examples, ReadmeListsTheBundledDemoExactly) {
  const fs::path root = fs::path(KESTRUM_EXAMPLES_DIR).parent_path();
  const std::string readme = ReadFile((root / "README.md").string());
  std::stringstream demo(ReadFile(std::string(KESTRUM_EXAMPLES_DIR) + "/demo.rsp"));
  std::string block, line;
  while (std::getline(demo, line)) block += (line.empty() ? "" : "    " + line) + "\n";
  ASSERT_GT(block.size(), 100u);
  EXPECT_NE(readme.find("\n\n" + block + "\n"), std::string::npos) << block;
  for (const char* doc : {"docs/manual.md", "docs/examples.md"}) {
    EXPECT_NE(readme.find(std::string("(") + doc + ")"), std::string::npos) << doc;
    EXPECT_TRUE(fs::exists(root / doc)) << doc;
  }
}

}  // namespace
}  // namespace kestrum
