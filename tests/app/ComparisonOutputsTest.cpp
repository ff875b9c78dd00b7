// The opt-in outputs end to end: COMPARISON, STANDARDERRORS, BOOTSTRAP and
// CSVOUTPUT in runs of the built program, checked against closed forms of the
// maximum-likelihood fits of Normal and Exponential (whose optimum and
// information are known exactly), and the results file read back by a
// strict CSV parser. Also the ranking and the file's fields on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "NearReal.hpp"
#include "app/ComparisonTable.hpp"
#include "app/CsvResults.hpp"
#include "app/RunSettings.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"

namespace kestrum {
namespace {

using test::ReadFile;
using test::RunProgram;
using test::ScopedTempDir;
using test::WriteFile;

// RFC 4180 records: fields separated by commas, a quoted field may hold
// commas, doubled quotes and line ends. Anything else (a quote inside an
// unquoted field, text after a closing quote, an unterminated quote) fails
// the test.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t i = 0;
  bool fieldStarted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' && !fieldStarted) {
      ++i;
      for (;;) {
        if (i >= text.size()) {
          ADD_FAILURE() << "unterminated quote";
          return records;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      fieldStarted = true;
      if (i < text.size() && text[i] != ',' && text[i] != '\n') {
        ADD_FAILURE() << "text after a closing quote at " << i;
        return records;
      }
      continue;
    }
    if (c == ',') {
      record.push_back(field);
      field.clear();
      fieldStarted = false;
    } else if (c == '\n') {
      record.push_back(field);
      records.push_back(record);
      record.clear();
      field.clear();
      fieldStarted = false;
    } else {
      if (c == '"' || c == '\r') ADD_FAILURE() << "stray character in an unquoted field at " << i;
      field += c;
      fieldStarted = true;
    }
    ++i;
  }
  if (!record.empty() || fieldStarted) ADD_FAILURE() << "the last record has no line end";
  return records;
}

TEST(CsvFields, QuotingAndNumbersReadBack) {
  const auto records = ParseCsv(CsvText("Mixture(Normal(0,1),0.5,\"x\")") + "," + CsvText("plain") +
                                "," + CsvText("NA") + "," + CsvNumber(NAN) + "," +
                                CsvNumber(0.1L) + "\n");
  ASSERT_EQ(records.size(), 1u);
  const std::vector<std::string>& r = records[0];
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], "Mixture(Normal(0,1),0.5,\"x\")");
  EXPECT_EQ(r[1], "plain");
  EXPECT_EQ(r[2], "NA");  // a text NA is quoted, so it is not read as missing
  EXPECT_EQ(r[3], "NA");
  // Full precision: the extended-precision value comes back exactly.
  EXPECT_EQ(std::strtold(r[4].c_str(), nullptr), 0.1L);
}

#include "reference/EdfReference.inc"

TEST(ComparisonRows, DistanceStatisticsAgreeWithR) {
  // The sample and normal of reference/edf_statistics.R.
  const Real x[] = {0, 9.81L, 11.42L, 10.05L, 8.77L, 12.31L, 10.66L, 9.14L, 10.98L, 11.73L, 9.52L, 10.21L, 8.96L};
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, "Normal(10.3,1.1)"));
  const ComparisonRow row = FillComparisonRow(*rv, 1, LikelihoodFitKind, 20, 2, 12, x);
  ASSERT_TRUE(row.HasEdf);
  // The normal distribution function is good to about 1e-9 (R's to 1e-16).
  EXPECT_NEAR_REAL(row.D, kEdfD, 1e-9L);
  EXPECT_NEAR_REAL(row.W2, kEdfW2, 1e-9L);
  EXPECT_NEAR_REAL(row.A2, kEdfA2, 1e-8L);
}

TEST(ComparisonRows, RankedByAicWithWeightsAndUnfittedLast) {
  // -ln L, k, n: AIC = 2(-ln L) + 2k: 204, 206, 203 -> order 3, 1, 2.
  std::vector<ComparisonRow> rows(4);
  const Real minusLnL[] = {100, 100, 99.5L};
  const int k[] = {2, 3, 2};
  for (int i = 0; i < 3; ++i) {
    rows[static_cast<std::size_t>(i)].Number = i + 1;
    rows[static_cast<std::size_t>(i)].Fitted = true;
    rows[static_cast<std::size_t>(i)].FitKind = LikelihoodFitKind;
    rows[static_cast<std::size_t>(i)].Criterion = minusLnL[i];
    rows[static_cast<std::size_t>(i)].K = k[i];
    rows[static_cast<std::size_t>(i)].N = 30;
  }
  rows[3] = SkippedComparisonRow(4, LikelihoodFitKind, "Nonsense(1)");
  RankComparisonRows(rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Number, 3);
  EXPECT_EQ(rows[1].Number, 1);
  EXPECT_EQ(rows[2].Number, 2);
  EXPECT_EQ(rows[3].Number, 4);
  EXPECT_EQ(rows[3].Rank, 0);
  EXPECT_EQ(rows[0].AIC, 203);
  EXPECT_NEAR_REAL(rows[0].AICc, 203 + 12.0L / 27, 1e-15L);
  EXPECT_NEAR_REAL(rows[0].BIC, 199 + 2 * std::log(30.0L), 1e-15L);
  EXPECT_EQ(rows[1].DeltaAIC, 1);
  EXPECT_EQ(rows[2].DeltaAIC, 3);
  const Real sum = 1 + std::exp(-0.5L) + std::exp(-1.5L);
  EXPECT_NEAR_REAL(rows[0].Weight, 1 / sum, 1e-18L);
  EXPECT_NEAR_REAL(rows[2].Weight, std::exp(-1.5L) / sum, 1e-18L);
  EXPECT_EQ(rows[3].Weight, 0);
  std::ostringstream table;
  WriteComparisonTable(table, rows, 0, 4);
  EXPECT_NE(table.str().find("(n = 30), ranked by AIC:"), std::string::npos) << table.str();
  EXPECT_NE(table.str().find("   -     4  Nonsense  not fitted"), std::string::npos) << table.str();
}

// 30 scores and their closed-form maximum-likelihood fits.
const std::vector<double> kScores = {
    3.12, 0.48, 1.95, 2.71, 0.87, 4.66, 1.23, 2.05, 0.31, 1.77, 3.49, 0.95, 2.38, 1.41, 0.66,
    5.02, 1.18, 2.84, 0.59, 1.63, 2.22, 0.74, 3.91, 1.36, 0.42, 2.57, 1.05, 1.89, 0.28, 2.96};

struct Closed {
  long double n, mean, sigma;  // sigma: root mean squared deviation (the MLE)
  long double normalM2LnL, exponentialM2LnL;
};

Closed ClosedForms() {
  Closed c{};
  c.n = static_cast<long double>(kScores.size());
  for (double v : kScores) c.mean += v;
  c.mean /= c.n;
  long double ss = 0;
  for (double v : kScores) ss += (v - c.mean) * (v - c.mean);
  c.sigma = std::sqrt(ss / c.n);
  const long double pi = 3.141592653589793238462643383279502884L;
  c.normalM2LnL = c.n * (std::log(2 * pi * c.sigma * c.sigma) + 1);
  c.exponentialM2LnL = 2 * c.n * (std::log(c.mean) + 1);
  return c;
}

void WriteRun(const std::string& extra) {
  std::string data;
  for (double v : kScores) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f\n", v);
    data += buf;
  }
  WriteFile("s.dat", data);
  WriteFile("run.rsp", "NDISTS 2\nNormal(1,1)\nExponential(1)\nMLEFIT s.dat\n" + extra);
}

// The number that follows label on the first line holding label, after skip
// further words.
long double NumberAfter(const std::string& text, const std::string& label, int skip = 0) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << label << " not found in\n" << text;
    return NAN;
  }
  std::istringstream in(text.substr(at + label.size()));
  std::string word;
  for (int i = 0; i < skip; ++i) in >> word;
  long double v = NAN;
  in >> v;
  return v;
}

TEST(ComparisonOutputs, ComparisonTableAgainstClosedForms) {
  ScopedTempDir dir;
  WriteRun("COMPARISON\n");
  const auto run = RunProgram({"@run"});
  ASSERT_EQ(run.code, 0) << run.console;
  const std::string text = ReadFile("runs.txt");
  const Closed c = ClosedForms();
  // Exponential (one parameter) fits these scores better by AIC.
  const std::string first = "   1     2  Exponential";
  const std::string second = "   2     1  Normal";
  ASSERT_NE(text.find(first), std::string::npos) << text;
  ASSERT_NE(text.find(second), std::string::npos) << text;
  const long double expAIC = c.exponentialM2LnL + 2, normAIC = c.normalM2LnL + 4;
  EXPECT_NEAR(NumberAfter(text, first), c.exponentialM2LnL, 1e-4);
  // Words after the family: -2 ln L, k, AIC, AICc, BIC, Delta AIC, Weight.
  EXPECT_EQ(NumberAfter(text, first, 1), 1);
  EXPECT_NEAR(NumberAfter(text, first, 2), expAIC, 1e-4);
  EXPECT_NEAR(NumberAfter(text, second, 2), normAIC, 1e-4);
  EXPECT_NEAR(NumberAfter(text, second, 3), normAIC + 12 / (c.n - 3), 1e-4);
  EXPECT_NEAR(NumberAfter(text, second, 4), c.normalM2LnL + 2 * std::log(c.n), 1e-4);
  EXPECT_NEAR(NumberAfter(text, second, 5), normAIC - expAIC, 1e-4);
  EXPECT_NEAR(NumberAfter(text, second, 6),
              std::exp(-(normAIC - expAIC) / 2) / (1 + std::exp(-(normAIC - expAIC) / 2)), 1e-4);
}

TEST(ComparisonOutputs, StandardErrorsAreTheClosedForms) {
  ScopedTempDir dir;
  WriteRun("STANDARDERRORS\n");
  const auto run = RunProgram({"@run"});
  ASSERT_EQ(run.code, 0) << run.console;
  const std::string text = ReadFile("runs.txt");
  const Closed c = ClosedForms();
  // Seven significant digits; the fit's optimum is good to far better.
  EXPECT_NEAR(NumberAfter(text, "  Mu   ", 1), c.sigma / std::sqrt(c.n), 1e-6);
  EXPECT_NEAR(NumberAfter(text, "  Sigma", 1), c.sigma / std::sqrt(2 * c.n), 1e-6);
  EXPECT_NEAR(NumberAfter(text, "  Rate ", 1), (1 / c.mean) / std::sqrt(c.n), 1e-6);
  // The block comes right after the best parameters, the -2 ln L line after it.
  const std::size_t best = text.find("Best fitting parameters for distribution 1");
  const std::size_t block = text.find("Uncertainty of the estimates");
  const std::size_t lnl = text.find("-2 Ln(Likelihood)");
  EXPECT_LT(best, block);
  EXPECT_LT(block, lnl);
}

TEST(ComparisonOutputs, BootstrapIsReproducibleWithItsSeed) {
  ScopedTempDir dir;
  WriteRun("BOOTSTRAP 40 2024\n");
  ASSERT_EQ(RunProgram({"@run"}).code, 0);
  const std::string first = ReadFile("runs.txt");
  std::remove("runs.txt");
  ASSERT_EQ(RunProgram({"@run"}).code, 0);
  EXPECT_EQ(ReadFile("runs.txt"), first);
  EXPECT_NE(first.find("Bootstrap: 40 replications (BOOTSTRAP 40 2024 repeats them), 0 refits failed"),
            std::string::npos)
      << first;
  // The rate's interval holds the estimate.
  const Closed c = ClosedForms();
  EXPECT_NEAR(NumberAfter(first, "  Rate ", 0), 1 / c.mean, 1e-6);
  const long double lo = NumberAfter(first, "  Rate ", 1), hi = NumberAfter(first, "  Rate ", 2);
  EXPECT_LT(lo, 1 / c.mean);
  EXPECT_GT(hi, 1 / c.mean);
}

TEST(ComparisonOutputs, ResultsFileReadsBackWithFullPrecision) {
  ScopedTempDir dir;
  WriteRun("CSVOUTPUT\nSTANDARDERRORS\n");
  const auto run = RunProgram({"@run"});
  ASSERT_EQ(run.code, 0) << run.console;
  EXPECT_NE(run.console.find("Reports written: runs.txt, runs.csv"), std::string::npos) << run.console;
  const auto records = ParseCsv(ReadFile("runs.csv"));
  ASSERT_EQ(records.size(), 3u);
  const std::vector<std::string>& h = records[0];
  for (const auto& r : records) ASSERT_EQ(r.size(), h.size());
  auto column = [&h](const std::string& name) {
    for (std::size_t i = 0; i < h.size(); ++i)
      if (h[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return std::size_t{0};
  };
  auto number = [](const std::string& s) { return std::strtold(s.c_str(), nullptr); };
  const Closed c = ClosedForms();
  const auto& normal = records[1];
  const auto& exponential = records[2];
  EXPECT_EQ(normal[column("family")], "Normal");
  EXPECT_EQ(normal[column("specification")].substr(0, 7), "Normal(");
  EXPECT_EQ(normal[column("parm1_name")], "Mu");
  EXPECT_EQ(normal[column("parm2_name")], "Sigma");
  EXPECT_EQ(normal[column("fit_kind")], "likelihood");
  EXPECT_EQ(normal[column("n")], "30");
  EXPECT_EQ(normal[column("k")], "2");
  // The search's optimum, to its step: far beyond the text report's digits.
  EXPECT_NEAR(number(normal[column("parm1_value")]), c.mean, 1e-7);
  EXPECT_NEAR(number(normal[column("parm2_value")]), c.sigma, 1e-7);
  EXPECT_NEAR(number(normal[column("parm1_se")]), c.sigma / std::sqrt(c.n), 1e-7);
  EXPECT_NEAR(number(normal[column("minus_ln_l")]), c.normalM2LnL / 2, 1e-9);
  EXPECT_NEAR(number(normal[column("aic")]), c.normalM2LnL + 4, 1e-9);
  EXPECT_NEAR(number(normal[column("bic")]), c.normalM2LnL + 2 * std::log(c.n), 1e-9);
  EXPECT_NEAR(number(normal[column("aicc")]), c.normalM2LnL + 4 + 12 / (c.n - 3), 1e-9);
  EXPECT_EQ(exponential[column("parm2_name")], "NA");  // one parameter only
  EXPECT_NEAR(number(exponential[column("parm1_value")]), 1 / c.mean, 1e-7);
  EXPECT_FALSE(exponential[column("stop_reason")].empty());
  EXPECT_GT(number(exponential[column("evaluations")]), 0);
  // 30 scores make goodness-of-fit bins: round(sqrt(30) - 0.5) = 5, df = 5 - k - 1.
  EXPECT_EQ(normal[column("df")], "2");
  EXPECT_EQ(exponential[column("df")], "3");
}

TEST(ComparisonOutputs, EveryDataSetAndOtherFitKinds) {
  ScopedTempDir dir;
  // Two data sets in the column layout; the discrete candidate has no
  // distance statistics, a closed-form fit (Uniform) still counts its k.
  WriteFile("c.dat", "1 2 3 4 5 6 7 8\n2 2 3 5 8 9 9 12\n");
  WriteFile("c.rsp",
            "NDISTS 2\nPoisson(4)\nUniform(0,20)\nCOLUMNFORMAT\nMLEFIT c.dat\nCOMPARISON\nCSVOUTPUT\n");
  const auto run = RunProgram({"@c"});
  ASSERT_EQ(run.code, 0) << run.console;
  const std::string text = ReadFile("c.txt");
  for (const char* d : {"for data set 1 (n = 8)", "for data set 2 (n = 8)"})
    EXPECT_NE(text.find(std::string("Comparison of the distributions ") + d), std::string::npos) << text;
  // Uniform from 1 to 8: -2 ln L = 2n ln 7, k = 2.
  const long double uniform = 16 * std::log(7.0L);
  const std::size_t row = text.find("     2  Uniform");
  ASSERT_NE(row, std::string::npos) << text;
  EXPECT_NEAR(NumberAfter(text, "     2  Uniform"), uniform, 1e-4);
  EXPECT_EQ(NumberAfter(text, "     2  Uniform", 1), 2);
  const std::string poisson = text.substr(text.find("     1  Poisson"), 160);
  EXPECT_NE(poisson.find("         -         -         -"), std::string::npos) << poisson;
  const auto records = ParseCsv(ReadFile("c.csv"));
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1][0], "1");
  EXPECT_EQ(records[3][0], "2");
  EXPECT_EQ(records[4][1], "2");

  // A moments fit: ranked by the criterion, and the standard errors say
  // where they come from.
  WriteFile("m.rsp", "NDISTS 2\nNormal(1,1)\nExponential(1)\nMOMENTFIT 2\n4\n4\nCOMPARISON\nSTANDARDERRORS\n");
  const auto moments = RunProgram({"@m"});
  ASSERT_EQ(moments.code, 0) << moments.console;
  const std::string m = ReadFile("m.txt");
  EXPECT_NE(m.find("Comparison of the distributions, ranked by the fit criterion:"), std::string::npos) << m;
  EXPECT_NE(m.find("they are given for MLEFIT only."), std::string::npos) << m;
}

TEST(ComparisonCommands, ParsedLikeTheOthers) {
  ScopedTempDir dir;
  // Keywords in any case, a comment after them, the bootstrap's seed
  // optional, and a later BOOTSTRAP 0 switching it off again.
  WriteFile("k.rsp", "comparison * the table\nStandardErrors\nCsvOutput\nBOOTSTRAP 250\n");
  ASSERT_EQ(test::Walk({"@k"}).code, -1);
  EXPECT_TRUE(RunSettings.Comparison);
  EXPECT_TRUE(RunSettings.StandardErrors);
  EXPECT_TRUE(RunSettings.CsvOutput);
  EXPECT_EQ(RunSettings.BootstrapReplications, 250);
  EXPECT_FALSE(RunSettings.BootstrapSeedGiven);
  ASSERT_EQ(test::Walk({"BOOTSTRAP_30_4294967295"}).code, -1);
  EXPECT_EQ(RunSettings.BootstrapReplications, 30);
  EXPECT_TRUE(RunSettings.BootstrapSeedGiven);
  EXPECT_EQ(RunSettings.BootstrapSeed, 4294967295u);
  WriteFile("off.rsp", "BOOTSTRAP 30 1\nBOOTSTRAP 0\n");
  ASSERT_EQ(test::Walk({"@off"}).code, -1);
  EXPECT_EQ(RunSettings.BootstrapReplications, 0);
  // Without the commands nothing is asked for.
  ASSERT_EQ(test::Walk({"TEXTOUTPUT"}).code, -1);
  EXPECT_FALSE(RunSettings.Comparison || RunSettings.StandardErrors || RunSettings.CsvOutput);
  EXPECT_EQ(RunSettings.BootstrapReplications, 0);
}

TEST(ComparisonOutputs, BadBootstrapArgumentsStopWithAMessage) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"BOOTSTRAP many", "BOOTSTRAP needs a number of replications from 0 to 100000"},
      {"BOOTSTRAP -3", "BOOTSTRAP needs a number of replications from 0 to 100000"},
      {"BOOTSTRAP 10 seed", "The BOOTSTRAP seed must be a whole number from 0 to 4294967295, not seed"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    WriteRun(std::string(c.line) + "\n");
    const auto run = RunProgram({"@run"});
    EXPECT_EQ(run.code, 3) << c.line;
    EXPECT_NE(run.console.find(c.message), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("line 5 of run.rsp"), std::string::npos) << run.console;
    EXPECT_FALSE(test::FileExistsHere("runs.txt"));
  }
}

}  // namespace
}  // namespace kestrum
