// End-to-end runs of the built program: each case copies a fixture folder
// into a fresh temporary directory, runs kestrum there with its arguments and
// keyboard input, and compares the exit code, the console text and the
// report files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "NearReal.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedTempDir;

const std::string kBanner =
    "Kestrum " KESTRUM_VERSION ": fits probability distributions to data\n";
const std::string kClosing = "\nKestrum terminated normally.\n\n";
const std::string kNoFitCommand =
    "Nothing was fitted: no fit command (MOMENTFIT, MLEFIT, PCTILEFIT or CHISQFIT) was given.\n";

// The console line that names the reports written.
std::string Written(const std::string& names) {
  return (names.find(',') == std::string::npos ? "Report written: " : "Reports written: ") +
         names + "\n";
}

using test::ProgramRun;
using test::RunProgram;

void CopyFixture(const std::string& fixture) {
  if (fixture.empty()) return;
  fs::copy(fs::path(KESTRUM_CASES_DIR) / fixture, fs::current_path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

struct EndToEndCase {
  const char* name;
  const char* fixture;  // folder under the cases directory, copied into the run's directory
  std::vector<std::string> args;
  std::string input;    // keyboard input
  int code;
  std::string console;  // the whole console text
  std::map<std::string, std::string> files;  // report files and their whole contents
  std::vector<std::string> absent;           // files that must not exist afterwards
};

class EndToEnd : public testing::TestWithParam<EndToEndCase> {};

// The case by its name in test listings.
void PrintTo(const EndToEndCase& c, std::ostream* os) { *os << c.name; }

TEST_P(EndToEnd, ExitCodeConsoleAndReports) {
  const EndToEndCase& c = GetParam();
  ScopedTempDir dir;
  CopyFixture(c.fixture);
  const ProgramRun run = RunProgram(c.args, c.input);
  EXPECT_EQ(run.code, c.code);
  EXPECT_EQ(run.console, c.console);
  for (const auto& [name, contents] : c.files) {
    ASSERT_TRUE(fs::exists(name)) << name;
    EXPECT_EQ(ReadFile(name), contents) << name;
  }
  for (const std::string& name : c.absent) EXPECT_FALSE(fs::exists(name)) << name;
}

const std::string kPrompt =
    "File run.txt already exists.\n"
    "Overwrite it, Append to it, Respecify name, or Quit program : ";

const EndToEndCase kCases[] = {
    // A run with nothing to fit writes its report heads but does not end
    // with 0.
    {"ReportHeadsWithoutDistributions", "no-fit", {"@run"}, "", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from run.rsp\n" + Written("run.txt, run.tab") + kNoFitCommand +
         kClosing,
     {{"run.txt", "Title:\n  Demo run\n\n"}, {"run.tab", "1\t\n"}},
     {}},
    {"OnlyTheTabReport", "no-fit", {"@run", "NOTEXTOUTPUT"}, "", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from run.rsp\n" + Written("run.tab") + kNoFitCommand + kClosing,
     {{"run.tab", "1\t\n"}},
     {"run.txt"}},
    {"BaseNameFromCommandLine", "no-fit", {"@run", "OUTFILE_other_name", "NOTABOUTPUT"}, "",
     kestrum::ExitIncomplete,
     kBanner + "Reading parameters from run.rsp\n" + Written("name.txt") + kNoFitCommand + kClosing,
     {{"name.txt", "Title:\n  Demo run\n\n"}},
     {"run.txt", "run.tab", "name.tab"}},
    {"DistributionsThatCannotBeMadeAreSkipped", "skipped", {"@run"}, "", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from run.rsp\n" +
         "...Fitting data set   1, distribution   1...\n   Warning:  Unrecognized distribution "
         "family: NoSuchFamily\n"
         "   Warning:  Unrecognized or improperly specified distribution family: "
         "NoSuchFamily\n"
         "skipped: the distribution could not be made.\n"
         "...Fitting data set   1, distribution   2...\n   Command Parser Error: Missing ) in "
         "argument list.\n"
         "   Discarding: 0\n"
         "   Warning:  Could not parse Normal(0\n"
         "skipped: the distribution could not be made.\n" +
         Written("run.txt, run.tab") + "Not every fit ran: 2 of 2 fits were skipped.\n" +
         kClosing,
     {{"run.txt",
       "Distribution 1 (NoSuchFamily(1)) could not be made, so it is skipped for this data "
       "set.\n\n"
       "Distribution 2 (Normal(0) could not be made, so it is skipped for this data set.\n\n"},
      {"run.tab", "1\t\t\n"}},
     {}},
    {"ExistingReportOverwritten", "existing", {"@run"}, "o", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "O\n" + Written("run.txt") +
         kNoFitCommand + kClosing,
     {{"run.txt", "Title:\n  New\n\n"}},
     {}},
    {"ExistingReportAppendedToAfterAnIgnoredKey", "existing", {"@run"}, "xA", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "A\n" +
         Written("run.txt (appended to)") + kNoFitCommand + kClosing,
     {{"run.txt", "old\nTitle:\n  New\n\n"}},
     {}},
    {"ExistingReportRespecified", "existing", {"@run"}, "Rnew.txt\n", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "R\n" +
         "Enter new output file name, including extension: " + Written("new.txt") +
         kNoFitCommand + kClosing,
     {{"run.txt", "old\n"}, {"new.txt", "Title:\n  New\n\n"}},
     {}},
    {"QuitAtThePrompt", "existing", {"@run"}, "q", kestrum::ExitQuit,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "Q\n",
     {{"run.txt", "old\n"}},
     {}},
    {"PromptWithoutInputStops", "existing", {"@run"}, "", kestrum::HaltExitCode,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "\nNo answer: input ended, so the run stops here.\n",
     {{"run.txt", "old\n"}},
     {}},
    {"PlusAppendsWithoutPrompt", "existing", {"@plus"}, "", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from plus.rsp\n" + Written("run.txt (appended to)") +
         kNoFitCommand + kClosing,
     {{"run.txt", "old\nTitle:\n  Plus\n\n"}},
     {"+run.txt"}},
    {"BangOverwritesWithoutPrompt", "existing", {"@bang"}, "", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from bang.rsp\n" + Written("run.txt") + kNoFitCommand +
         kClosing,
     {{"run.txt", "Title:\n  Bang\n\n"}},
     {"!run.txt"}},
    {"AppendFileAppendsWithoutPrompt", "existing", {"@append"}, "", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from append.rsp\n" + Written("append.txt (appended to)") +
         kNoFitCommand + kClosing,
     {{"append.txt", "old append\nTitle:\n  New\n\n"}},
     {}},
    {"AppendFileCreatesAMissingReport", "existing", {"@append", "OUTFILE_fresh"}, "", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from append.rsp\n" + Written("fresh.txt") +
         kNoFitCommand + kClosing,
     {{"fresh.txt", "Title:\n  New\n\n"}},
     {}},
    {"MissingParametersFile", "", {"@absent"}, "", kestrum::HaltExitCode,
     kBanner + "Could not find parameters file absent.rsp\n", {}, {"absent.txt"}},
    {"ConversionFailureAborts", "failures", {"@badreal"}, "", 1,
     kBanner + "Reading parameters from badreal.rsp\n" +
         "Halted by URunAbor because:\n"
         "Error converting string \"small\" to real in UDat2Str.StrToReal: small\n",
     {}, {"badreal.txt"}},
    {"UnrecognisedLineAnsweredWithEnter", "failures", {"@unrecognised"}, "\n", kestrum::ExitIncomplete,
     kBanner + "Reading parameters from unrecognised.rsp\n" +
         "WARNING: Ignoring the following unrecognized line from the input file:\n"
         "ENDING\n(line 1 of unrecognised.rsp)\nType enter to continue: " +
         Written("unrecognised.txt") + kNoFitCommand + kClosing,
     {{"unrecognised.txt", "Title:\n  after\n\n"}},
     {}},
    {"UnrecognisedLineWithoutInputStops", "failures", {"@unrecognised"}, "",
     kestrum::HaltExitCode,
     kBanner + "Reading parameters from unrecognised.rsp\n" +
         "WARNING: Ignoring the following unrecognized line from the input file:\n"
         "ENDING\n(line 1 of unrecognised.rsp)\nType enter to continue: \n"
         "No answer: input ended, so the run stops here.\n",
     {}, {"unrecognised.txt"}},
    {"DataFileNotFound", "failures", {"@nodata"}, "", kestrum::HaltExitCode,
     kBanner + "Reading parameters from nodata.rsp\n" + "File none.dat not found.\n", {}, {}},
    {"StopInTheLoopLeavesTheReportsComplete", "failures", {"@column", "TITLE_Col", "TABOUTPUT"},
     "", kestrum::HaltExitCode,
     kBanner + "Reading parameters from column.rsp\n" +
         "Error in scores.dat at line 2:\n"
         "RPT input file has illegal numerical value on line ending: five 6\n",
     {{"columnscores.txt", "Title:\n  Col\n\n** Data set 1:\n"}, {"columnscores.tab", "1\t\n"}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// x written right-aligned in w characters with d decimals (the reports' x:w:d).
std::string F(long double x, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*Lf", w, d, x);
  return buf;
}

const long double kLn2Pi = std::log(2 * 3.14159265358979323846264338327950288L);

// -2 ln L of scores under a normal with mean mu and sd sigma, in closed form.
long double MinusTwoLnLNormal(const std::vector<long double>& x, long double mu,
                              long double sigma) {
  long double s = 0;
  for (long double v : x) s += kLn2Pi + 2 * std::log(sigma) + (v - mu) * (v - mu) / (sigma * sigma);
  return s;
}

const std::string kNoFree = "!  Estimation is not needed, because there are no free parameters.\n";

std::string FittingLines(int dataSets) {
  std::string s;
  for (int d = 1; d <= dataSets; ++d)
    s += "...Fitting data set " + F(d, 3, 0) + ", distribution   1...\n" + kNoFree;
  return s;
}

// The fitting line of one Uniform fit with both parameters fixed: Uniform's
// fits first write the observed range, which a fixed parameter keeps at its
// value; the likelihood fit takes that range without a search.
std::string UniformFittingLines(const char* range, bool search) {
  return "...Fitting data set " + F(1, 3, 0) + ", distribution   1...\n" +
         "Observed min and max = " + range + "\n" + (search ? kNoFree : "");
}

// The fit kinds with fixed parameters ("FF"), so that every number of the
// reports has a closed form.
// How a fit without free parameters ends: one evaluation at the given
// values. A grid search over them evaluates its one point, runs the search
// there (one more) and evaluates its best point again.
const std::string kNoSearch =
    "Search ended: Estimation is not needed, because there are no free parameters. "
    "(1 error evaluation, 0 restarts)\n";
const std::string kGridNoSearch =
    "Search ended: Estimation is not needed, because there are no free parameters. "
    "(3 error evaluations, 0 restarts)\n";

std::vector<EndToEndCase> FitCases() {
  std::vector<EndToEndCase> cases;
  {
    // Normal(100,15): -2 ln L = 5 ln(2 pi 225) + (225 + 0 + 900 + 56.25 + 100) / 225.
    const long double m2ll = MinusTwoLnLNormal({85, 100, 130, 92.5L, 110}, 100, 15);
    cases.push_back({"LikelihoodOfAFixedNormal", "fits", {"@mlefixed"}, "", kestrum::ExitNormal,
                     kBanner + "Reading parameters from mlefixed.rsp\n" + FittingLines(1) +
                         kClosing,
                     {{"mlefixedscores.txt",
                       "Best fitting parameters for distribution 1: Normal(100,15)\n"
                       "-2 Ln(Likelihood): " + F(m2ll, 10, 4) + "\n" +
                       kNoSearch + "Search mode for Distribution 1: Simplex\n\n"},
                      {"mlefixedscores.tab", "1\t100.000\t15.000\t" + F(m2ll / 2, 0, 4) + "\t\n"}},
                     {}});
  }
  {
    // The order-statistic and race families with every parameter fixed, on
    // six scores below ln 2. The minimum of 3 exponentials(2) is
    // exponential(6); the second of 3 exponentials(1) has the density
    // 6 (1 - e^-x) e^-2x; the minimum of exponentials (1, 2) and of (1, 0.5,
    // 0.5) are exponentials (3) and (2); MinBound of two exponentials(1) has
    // the density 2 e^-x below ln 2.
    const std::vector<long double> x = {0.05L, 0.1L, 0.2L, 0.35L, 0.5L, 0.6L};
    auto expLnL = [&](long double rate) {
      long double s = 0;
      for (long double v : x) s += std::log(rate) - rate * v;
      return s;
    };
    long double second = 0, bound = 0;
    for (long double v : x) {
      second += std::log(6 * (1 - std::exp(-v))) - 2 * v;
      bound += std::log(2.0L) - v;
    }
    const long double lnL[] = {expLnL(6), second, expLnL(3), expLnL(2), bound};
    const char* names[] = {"OrderIID(1,3,Exponential(2))", "OrdExp(2,3,1)",
                           "Order(1,Exponential(1),Exponential(2))",
                           "OrdBinary(1,1,Exponential(1),2,Exponential(0.5))",
                           "MinBound(Exponential(1),Exponential(1))"};
    const std::vector<std::vector<long double>> parms = {
        {1, 3, 2}, {2, 3, 1}, {1, 1, 2}, {1, 1, 1, 2, 0.5L}, {1, 1}};
    std::string txt, tab = "1", console;
    for (int d = 0; d < 5; ++d) {
      const std::string k = std::to_string(d + 1);
      console += "...Fitting data set " + F(1, 3, 0) + ", distribution " + F(d + 1, 3, 0) + "...\n" + kNoFree;
      txt += "Best fitting parameters for distribution " + k + ": " + names[d] + "\n-2 Ln(Likelihood): " +
             F(-2 * lnL[d], 10, 4) + "\n" + kNoSearch + "Search mode for Distribution " + k + ": Simplex\n\n";
      for (long double p : parms[static_cast<std::size_t>(d)]) {
        tab += '\t';
        tab += F(p, 0, 3);
      }
      tab += '\t';
      tab += F(-lnL[d], 0, 4);
      tab += '\t';
    }
    cases.push_back({"LikelihoodsOfOrderStatisticsAndRaces", "orders", {"@races"}, "", 0,
                     kBanner + "Reading parameters from races.rsp\n" + console + kClosing,
                     {{"racesrace.txt", txt}, {"racesrace.tab", tab.append(1, '\n')}},
                     {}});
  }
  {
    // Families whose practical bounds come from quantile searches, every
    // parameter fixed, on six scores inside (0.2, 1), with their densities
    // in closed form: Wald3 a/(s sqrt(2 pi x^3)) exp(-(a - m x)^2/(2 s^2 x));
    // ExWald, by tilting the Wald stage with the exponential's rate l,
    // l exp(-l x + (m - k) a/s^2) times the Wald3(k, s, a) distribution
    // function, k = sqrt(m^2 - 2 l s^2); Pareto1 A K^A x^-(A+1); ChiSquare(5)
    // x^1.5 e^(-x/2) / (2^2.5 Gamma(2.5)), Gamma(2.5) = 0.75 sqrt(pi); Beta(2,3)
    // 12 x (1 - x)^2.
    const std::vector<long double> x = {0.25L, 0.4L, 0.55L, 0.7L, 0.85L, 0.95L};
    const long double pi = 3.14159265358979323846264338327950288L;
    const auto phi = [](long double z) { return std::erfc(-z / std::sqrt(2.0L)) / 2; };
    const long double m = 1.5L, s = 1, a = 2, l = 0.5L, k = std::sqrt(m * m - 2 * l * s * s);
    long double lnL[5] = {};
    for (long double v : x) {
      const long double d = a - m * v;
      lnL[0] += std::log(a / (s * std::sqrt(2 * pi * v * v * v))) - d * d / (2 * s * s * v);
      const long double waldK = phi((v * k - a) / (s * std::sqrt(v))) +
                                std::exp(2 * a * k / (s * s)) * phi(-(a + v * k) / (s * std::sqrt(v)));
      lnL[1] += std::log(l * waldK) - l * v + (m - k) * a / (s * s);
      lnL[2] += std::log(3 * 0.2L * 0.2L * 0.2L) - 4 * std::log(v);
      lnL[3] += 1.5L * std::log(v) - v / 2 - std::log(std::pow(2.0L, 2.5L) * 0.75L * std::sqrt(pi));
      lnL[4] += std::log(12 * v * (1 - v) * (1 - v));
    }
    const char* names[] = {"Wald3(1.5,1,2)", "ExWald(1.5,1,2,0.5)", "Pareto1(0.2,3)", "ChiSquare(5)", "Beta(2,3)"};
    const std::vector<std::vector<long double>> parms = {{1.5L, 1, 2}, {1.5L, 1, 2, 0.5L}, {0.2L, 3}, {5}, {2, 3}};
    std::string txt, tab = "1", console;
    for (int d = 0; d < 5; ++d) {
      const std::string n = std::to_string(d + 1);
      console += "...Fitting data set " + F(1, 3, 0) + ", distribution " + F(d + 1, 3, 0) + "...\n" + kNoFree;
      txt += "Best fitting parameters for distribution " + n + ": " + names[d] + "\n-2 Ln(Likelihood): " +
             F(-2 * lnL[d], 10, 4) + "\n" + kNoSearch + "Search mode for Distribution " + n + ": Simplex\n\n";
      for (long double p : parms[static_cast<std::size_t>(d)]) {
        tab += '\t';
        tab += F(p, 0, 3);
      }
      tab += '\t';
      tab += F(-lnL[d], 0, 4);
      tab += '\t';
    }
    cases.push_back({"LikelihoodsOfFamiliesWithSearchedBounds", "fits", {"@searched"}, "", 0,
                     kBanner + "Reading parameters from searched.rsp\n" + console + kClosing,
                     {{"searchedunit6.txt", txt}, {"searchedunit6.tab", tab.append(1, '\n')}},
                     {}});
  }
  // Moments of Normal(100,15) against 98 and 230: (100-98)^2 + (225-230)^2 = 29.
  cases.push_back({"MomentsTable", "fits", {"@moments"}, "", 0,
                   kBanner + "Reading parameters from moments.rsp\n" + FittingLines(1) + kClosing,
                   {{"moments.txt",
                     "Best fitting parameters for distribution 1: Normal(100,15)\n"
                     "Sum of squared errors:    29.0000\n"
                     "Moment      Observed      Predicted\n"
                     "Mean          98.000        100.000\n"
                     "Var          230.000        225.000\n" +
                     kNoSearch + "Search mode for Distribution 1: Simplex\n\n"},
                    {"moments.tab",
                     "1\t100.000\t15.000\t   29.0000\t 98.0000\t100.0000\t230.0000\t225.0000\n"}},
                   {}});
  // RNGamma(10000, 0.01): mean N / Rate = 1e6 and variance N / Rate^2 = 1e8,
  // the values the fit matches; the variance printed is the family's own,
  // not an integral over the practical support.
  cases.push_back({"MomentsTablePrintsTheFamilysVariance", "fits", {"@momentslarge"}, "", 0,
                   kBanner + "Reading parameters from momentslarge.rsp\n" + FittingLines(1) + kClosing,
                   {{"momentslarge.txt",
                     "Best fitting parameters for distribution 1: RNGamma(10000,0.01)\n"
                     "Sum of squared errors:     0.0000\n"
                     "Moment      Observed      Predicted\n"
                     "Mean      1000000.000    1000000.000\n"
                     "Var       100000000.000  100000000.000\n" +
                     kNoSearch + "Search mode for Distribution 1: Simplex\n\n"}},
                   {}});
  // Pareto1(1, 0.5) has neither a mean nor a variance: the table says so
  // (after the family's code-7 warnings) instead of printing a number.
  cases.push_back({"MomentsTableShowsMomentsThatDoNotExist", "fits", {"@momentsnone"}, "", 0,
                   kBanner + "Reading parameters from momentsnone.rsp\n" +
                       "...Fitting data set   1, distribution   1...\n"
                       "   Warning:  Requested infinite mean of Pareto1 distribution.\n"
                       "   Warning:  Requested infinite variance of Pareto1 distribution.\n"
                       "!  Estimation is not needed, because there are no free parameters.\n"
                       "   Warning:  Requested infinite mean of Pareto1 distribution.\n"
                       "   Warning:  Requested infinite variance of Pareto1 distribution.\n" +
                       kClosing,
                   {{"momentsnone.txt",
                     "Best fitting parameters for distribution 1: Pareto1(1,0.5)\n"
                     "Sum of squared errors:    34.0000\n"
                     "Moment      Observed      Predicted\n"
                     "Mean           3.000 does not exist\n"
                     "Var            5.000 does not exist\n" +
                     kNoSearch + "Search mode for Distribution 1: Simplex\n\n"},
                    {"momentsnone.tab", "1\t1.000\t0.500\t   34.0000\t  3.0000\t      NA\t  5.0000\t      NA\n"}},
                   {}});
  {
    // Exponential(1): CDF(x) = 1 - exp(-x) at 0.5 and 2, against .2 and .8.
    const long double c1 = 1 - std::exp(-0.5L), c2 = 1 - std::exp(-2.0L);
    const long double sse = (c1 - 0.2L) * (c1 - 0.2L) + (c2 - 0.8L) * (c2 - 0.8L);
    cases.push_back({"PercentilesTable", "fits", {"@pctiles"}, "", 0,
                     kBanner + "Reading parameters from pctiles.rsp\n" + FittingLines(1) + kClosing,
                     {{"pctilespct.txt",
                       "Best fitting parameters for distribution 1: Exponential(1)\n"
                       "Sum of squared errors: " + F(sse, 10, 4) + "\n"
                       "             Percentiles\n"
                       "   Value   Observed  Predicted\n"
                       "  0.5000   0.200000 " + F(c1, 10, 6) + "\n"
                       "  2.0000   0.800000 " + F(c2, 10, 6) + "\n" +
                       kNoSearch + "Search mode for Distribution 1: Simplex\n\n"},
                      {"pctilespct.tab", "1\t1.000\t" + F(sse, 0, 4) + "\t0.5000\t0.200000\t" +
                                             F(c1, 0, 6) + "\t2.0000\t0.800000\t" + F(c2, 0, 6) +
                                             "\n"}},
                     {}});
  }
  {
    // Bins (0,1], (1,2], (2,4] of Exponential(1) with 5, 3, 2 of 10 observed:
    // P = 1 - e^-1, e^-1 - e^-2, e^-2 - e^-4; chi2 = 10 sum (o - P)^2 / P with
    // 3 - 0 - 1 = 2 df, p = exp(-chi2/2).
    const long double e1 = std::exp(-1.0L), e2 = std::exp(-2.0L), e4 = std::exp(-4.0L);
    const long double P[] = {1 - e1, e1 - e2, e2 - e4};
    const long double o[] = {0.5L, 0.3L, 0.2L};
    long double chi = 0;
    for (int i = 0; i < 3; ++i) chi += 10 * (o[i] - P[i]) * (o[i] - P[i]) / P[i];
    const long double p = std::exp(-chi / 2);
    cases.push_back({"ChiSquareFitTable", "fits", {"@chisq"}, "", 0,
                     kBanner + "Reading parameters from chisq.rsp\n" + FittingLines(1) + kClosing,
                     {{"chisqbins.txt",
                       "Best fitting parameters for distribution 1: Exponential(1)\n"
                       "               Range       Observed      Predicted\n"
                       "  0.0000 to   1.0000:             5 " + F(10 * P[0], 14, 3) + "\n"
                       "  1.0000 to   2.0000:             3 " + F(10 * P[1], 14, 3) + "\n"
                       "  2.0000 to   4.0000:             2 " + F(10 * P[2], 14, 3) + "\n"
                       "ChiSquare = " + F(chi, 10, 4) + " with 2 degrees of freedom (p=" +
                           F(p, 5, 3) + ")\n" +
                       kNoSearch + "Search mode for Distribution 1: Simplex\n\n"},
                      {"chisqbins.tab", "1\t1.000\t" + F(chi, 0, 4) + "\t2\t" + F(p, 0, 6) + "\n"}},
                     {}});
  }
  // One bin leaves no degrees of freedom: no p value.
  cases.push_back({"NoDegreesOfFreedom", "fits", {"@onebin"}, "", 0,
                   kBanner + "Reading parameters from onebin.rsp\n" + FittingLines(1) + kClosing,
                   {{"onebin.txt",
                     "Best fitting parameters for distribution 1: Exponential(1)\n"
                     "               Range       Observed      Predicted\n"
                     "  0.0000 to  30.0000:            10         10.000\n"
                     "ChiSquare =     0.0000 with 0 degrees of freedom (p undefined)\n" +
                     kNoSearch + "Search mode for Distribution 1: Simplex\n\n"},
                    {"onebin.tab", "1\t1.000\t0.0000\t0\tNA\n"}},
                   {}});
  {
    // 25 scores 2(j - 1/2)/25 under Uniform(0,2): -2 ln L = 50 ln 2; 4 bins of
    // width 1/2 (sqrt(25) - 0.5 = 4.5 rounds to the even 4), observed 6, 7, 6, 6
    // (1.0 falls in bin 2), expected 6.25 each: chi2 = (3 .0625 + .5625) / 6.25 =
    // 0.12 with 3 df; p = 1 - (erf(sqrt(x/2)) - sqrt(2x/pi) exp(-x/2)).
    const long double x = 0.12L;
    const long double p =
        1 - (std::erf(std::sqrt(x / 2)) -
             std::sqrt(2 * x / 3.14159265358979323846264338327950288L) * std::exp(-x / 2));
    const long double m2ll = 50 * std::log(2.0L);
    cases.push_back({"LikelihoodWithGoodnessOfFit", "fits", {"@gof"}, "", 0,
                     kBanner + "Reading parameters from gof.rsp\n" +
                         UniformFittingLines("0.00000000000000E+00 2.00000000000000E+00", false) +
                         kClosing,
                     {{"gofuniform25.txt",
                       "Best fitting parameters for distribution 1: Uniform(0,2)\n"
                       "-2 Ln(Likelihood): " + F(m2ll, 10, 4) + "\n"
                       "               Range       Observed      Predicted\n"
                       "  0.0000 to   0.5000:             6          6.250\n"
                       "  0.5000 to   1.0000:             7          6.250\n"
                       "  1.0000 to   1.5000:             6          6.250\n"
                       "  1.5000 to   2.0000:             6          6.250\n"
                       "ChiSquare =     0.1200 with 3 degrees of freedom (p=" + F(p, 5, 3) + ")\n"
                       "Search mode for Distribution 1: Simplex\n\n"},
                      {"gofuniform25.tab", "1\t0.000\t2.000\t" + F(m2ll / 2, 0, 4) + "\t0.1200\t3\t" +
                                               F(p, 0, 6) + "\n"}},
                     {}});
  }
  {
    // Binomial(3, 1/2), P(0..3) = 1/8, 3/8, 3/8, 1/8, and eight counts 0, 1, 2,
    // 2, 2, 2, 3, 3. From 4 bins the quantiles at 1/4, 2/4, 3/4 are 1, 1, 2 and
    // the repeated edge goes: bins up to 1 (which holds the 0), (1, 2], (2, 3]
    // expect 8 P = 4, 3, 1 and hold 2, 4, 2. The statistic is the one of the
    // printed table, (2-4)^2/4 + (4-3)^2/3 + (2-1)^2/1 = 7/3, with 3 - 0 - 1 =
    // 2 df, p = exp(-7/6); -2 ln L = -2 (3 ln(1/8) + 5 ln(3/8)).
    const long double m2ll = -2 * (3 * std::log(0.125L) + 5 * std::log(0.375L));
    const long double chi = 7.0L / 3, p = std::exp(-chi / 2);
    cases.push_back({"DiscreteGoodnessOfFitMatchesItsTable", "fits", {"@discrete"}, "", 0,
                     kBanner + "Reading parameters from discrete.rsp\n" + FittingLines(1) +
                         kClosing,
                     {{"discretecounts.txt",
                       "Best fitting parameters for distribution 1: Binomial(3,0.5)\n"
                       "-2 Ln(Likelihood): " + F(m2ll, 10, 4) + "\n"
                       "               Range       Observed      Predicted\n"
                       "  0.0000 to   1.0000:             2          4.000\n"
                       "  1.0000 to   2.0000:             4          3.000\n"
                       "  2.0000 to   3.0000:             2          1.000\n"
                       "ChiSquare = " + F(chi, 10, 4) + " with 2 degrees of freedom (p=" +
                           F(p, 5, 3) + ")\n" +
                       kNoSearch + "Search mode for Distribution 1: Simplex\n\n"},
                      {"discretecounts.tab", "1\t3.000\t0.500\t" + F(m2ll / 2, 0, 4) + "\t" +
                                                 F(chi, 0, 4) + "\t2\t" + F(p, 0, 6) + "\n"}},
                     {}});
  }
  {
    // Column layout, three data sets (an empty line between is no data set);
    // the search report only in data set 1.
    const long double a = MinusTwoLnLNormal({0, 1}, 0, 1);
    const long double b = MinusTwoLnLNormal({2}, 0, 1);
    const long double c = MinusTwoLnLNormal({-1, -1, 3}, 0, 1);
    const std::string best = "Best fitting parameters for distribution 1: Normal(0,1)\n";
    cases.push_back({"ColumnLayoutDataSets", "fits", {"@column"}, "", 0,
                     kBanner + "Reading parameters from column.rsp\n" + FittingLines(3) + kClosing,
                     {{"columncolumns.txt",
                       "** Data set 1:\n" + best + "-2 Ln(Likelihood): " + F(a, 10, 4) +
                           "\n" + kNoSearch + "Search mode for Distribution 1: Simplex\n\n"
                           "** Data set 2:\n" + best + "-2 Ln(Likelihood): " + F(b, 10, 4) +
                           "\n" + kNoSearch + "\n** Data set 3:\n" + best + "-2 Ln(Likelihood): " + F(c, 10, 4) +
                           "\n" + kNoSearch + "\n"},
                      {"columncolumns.tab", "1\t0.000\t1.000\t" + F(a / 2, 0, 4) + "\t\n2\t0.000\t1.000\t" +
                                                F(b / 2, 0, 4) + "\t\n3\t0.000\t1.000\t" +
                                                F(c / 2, 0, 4) + "\t\n"}},
                     {}});
  }
  {
    // RPT layout: star lines, a header, one lead character per line, zeros
    // missing: data sets {1, 2} and {5}.
    const long double a = MinusTwoLnLNormal({1, 2}, 0, 1);
    const long double b = MinusTwoLnLNormal({5}, 0, 1);
    const std::string best = "Best fitting parameters for distribution 1: Normal(0,1)\n";
    cases.push_back({"RptLayoutDataSets", "fits", {"@rpt"}, "", 0,
                     kBanner + "Reading parameters from rpt.rsp\n" + FittingLines(2) + kClosing,
                     {{"rpt.txt", "** Data set 1:\n" + best + "-2 Ln(Likelihood): " + F(a, 10, 4) +
                                      "\n" + kNoSearch + "Search mode for Distribution 1: Simplex\n\n"
                                      "** Data set 2:\n" + best + "-2 Ln(Likelihood): " +
                                      F(b, 10, 4) + "\n" + kNoSearch + "\n"},
                      {"rpt.tab", "1\t0.000\t1.000\t" + F(a / 2, 0, 4) + "\t\n2\t0.000\t1.000\t" +
                                      F(b / 2, 0, 4) + "\t\n"}},
                     {}});
  }
  {
    // A grid search over no free parameters: one point, one search, one new best.
    const long double m2ll = MinusTwoLnLNormal({1, 2}, 0, 1);
    cases.push_back({"GridSearchReport", "fits", {"@grid"}, "", 0,
                     kBanner + "Reading parameters from grid.rsp\n" + FittingLines(1) + kClosing,
                     {{"grid.txt", "Best fitting parameters for distribution 1: Normal(0,1)\n"
                                   "-2 Ln(Likelihood): " + F(m2ll, 10, 4) + "\n" + kGridNoSearch +
                                   "Search mode for Distribution 1: GridSearch\n"
                                   "  Simplex at each starting point: Never\n"
                                   "  Parameter       Min       Max    NSteps\n"
                                   "  Results: 1 searches & 1 new bests found.\n\n"}},
                     {}});
  }
  // A stop inside a fit: the report written so far is flushed and closed.
  cases.push_back({"StopInAFitLeavesTheReportComplete", "fits", {"@gridstop"}, "",
                   kestrum::HaltExitCode,
                   kBanner + "Reading parameters from gridstop.rsp\n" +
                       "...Fitting data set   1, distribution   1...\nParameter min and/or max not "
                       "initialized properly for this search mode.\n",
                   {{"gridstop.txt", "Title:\n  Stops in the search\n\n"}},
                   {}});
  // A run that ends names its reports, text report first, before the closing line.
  for (EndToEndCase& c : cases) {
    const std::size_t at = c.console.rfind(kClosing);
    if (at == std::string::npos) continue;
    std::string names;
    for (const char* ext : {".txt", ".tab"})
      for (const auto& [name, contents] : c.files)
        if (name.ends_with(ext)) names += (names.empty() ? "" : ", ") + name;
    c.console.insert(at, Written(names));
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fits, EndToEnd, testing::ValuesIn(FitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndToEndFamilies, ListsTheRegisteredFamiliesWithTheirParameters) {
  ScopedTempDir dir;
  ProgramRun run = RunProgram({"--families"}, "");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console.find("Distribution families ("), 0u);
  // Each family with its default letters and the range of each parameter.
  EXPECT_NE(run.console.find("\n  Normal(Mu,Sigma)  letters RR  (Mu any value; Sigma > 0)\n"),
            std::string::npos);
  EXPECT_NE(run.console.find("\n  Uniform(Min,Max)  letters RR  (Min any value; Max > Min)\n"),
            std::string::npos);
  EXPECT_NE(run.console.find("\n  Binomial(N,P)  letters IR  (N > "), std::string::npos);
  EXPECT_NE(run.console.find("P 0 to 1)\n"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST(EndToEndUsage, HelpShortHelpAndNoArgumentsShowTheUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--help"}, {"-h"}}) {
    ScopedTempDir dir;
    ProgramRun run = RunProgram(args, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.console.substr(0, kBanner.size()), kBanner);
    EXPECT_NE(run.console.find("kestrum @name "), std::string::npos);
    EXPECT_NE(run.console.find("BASE.txt"), std::string::npos);
    EXPECT_NE(run.console.find("Exit codes: 0 every fit ran"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));  // no report is written
  }
}

TEST(EndToEndUsage, VersionIsOneLine) {
  ScopedTempDir dir;
  ProgramRun run = RunProgram({"--version"}, "");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console, "Kestrum " KESTRUM_VERSION "\n");
}

TEST(EndToEndUsage, HelpAmongOtherArgumentsIsAnUnknownCommand) {
  ScopedTempDir dir;
  ProgramRun run = RunProgram({"--help", "NOTEXTOUTPUT"}, "\n");
  EXPECT_EQ(run.code, kestrum::ExitIncomplete);
  EXPECT_EQ(run.console, kBanner +
                             "WARNING: Ignoring the following unrecognized line from the input "
                             "file:\n--help\n(program argument 1)\nType enter to continue: " +
                             kNoFitCommand + kClosing);
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

// A likelihood fit that moves both parameters of a normal: the maximum-
// likelihood estimates are the mean and the standard deviation with divisor
// n, and -ln L = n/2 (ln(2 pi s^2) + 1).
TEST(EndToEndFit, NormalLikelihoodFitFindsTheClosedFormEstimates) {
  ScopedTempDir dir;
  const std::vector<long double> x = {4.2L, 5.1L, 3.7L, 6.0L, 5.5L, 4.8L, 5.9L, 4.4L};
  std::string data;
  long double mean = 0, ss = 0;
  for (long double v : x) {
    data += F(v, 0, 1) + "\r\n";  // CRLF lines read like LF lines
    mean += v;
  }
  mean /= x.size();
  for (long double v : x) ss += (v - mean) * (v - mean);
  const long double sd = std::sqrt(ss / x.size());
  const long double minusLnL = x.size() / 2.0L * (kLn2Pi + 2 * std::log(sd) + 1);
  test::WriteFile("obs.dat", data);
  test::WriteFile("fit.rsp",
                  "TABOUTPUT\nNOTEXTOUTPUT\nPARMDP 7\nERRORDP 7\nNDISTS 1\nNormal(0,1)\n"
                  "MLEFIT obs.dat\n");
  const ProgramRun run = RunProgram({"@fit"}, "");
  ASSERT_EQ(run.code, 0) << run.console;
  std::string line = ReadFile("fitobs.tab");
  std::vector<long double> fields;
  for (std::size_t at = line.find('\t'); at != std::string::npos && at + 1 < line.size();) {
    std::size_t next = line.find('\t', at + 1);
    if (next == std::string::npos) break;
    fields.push_back(std::strtold(line.substr(at + 1, next - at - 1).c_str(), nullptr));
    at = next;
  }
  ASSERT_EQ(fields.size(), 3u) << line;
  // The search stops within its step tolerances of the optimum.
  EXPECT_NEAR_REAL(fields[0], mean, 1e-4L);
  EXPECT_NEAR_REAL(fields[1], sd, 1e-4L);
  EXPECT_NEAR_REAL(fields[2], minusLnL, 1e-6L);
}

// Forty scores spread evenly over the quantiles of Normal(100, 15) (a
// simple fixed sample; any sample would do).
std::string FortyScores() {
  std::string data;
  for (int i = 1; i <= 40; ++i) data += F(100 + 15 * std::tan((i - 20.5L) / 41 * 2.4L) / 4, 0, 3) + "\n";
  return data;
}

// The report after a fit says how its search ended: the stop rule, the error
// evaluations and the restarts. The degrees of freedom of the goodness of fit
// count the parameters the fit moved: Normal has two, whatever the number of
// letters (40 scores make round(sqrt(40) - 0.5) = 6 bins: 6 - 2 - 1 = 3).
TEST(EndToEndFit, ReportSaysHowTheSearchEndedAndCountsMovedParameters) {
  ScopedTempDir dir;
  test::WriteFile("obs.dat", FortyScores());
  test::WriteFile("fit.rsp", "NDISTS 1\nNormal(90,10) RRR\nMLEFIT obs.dat\n");
  const ProgramRun run = RunProgram({"@fit"}, "");
  ASSERT_EQ(run.code, 0) << run.console;
  const std::string report = ReadFile("fitobs.txt");
  EXPECT_NE(report.find(" with 3 degrees of freedom "), std::string::npos) << report;
  const std::regex ended(
      "\nSearch ended: Step size below minimum\\. \\([0-9]+ error evaluations, [0-5] "
      "restarts?\\)\nSearch mode for Distribution 1: Simplex\n");
  EXPECT_TRUE(std::regex_search(report, ended)) << report;
  EXPECT_EQ(report.find("Warning:"), std::string::npos) << report;
}

// A limit on the evaluations given in the parameters file applies to every
// family, also to those that choose their own limit (Cauchy's is 10000): the
// search makes one trial after its start, is not restarted, and says so.
TEST(EndToEndFit, EvaluationLimitFromTheParametersFileReachesEveryFamily) {
  for (const char* spec : {"Normal(90,10)", "Cauchy(90,10)"}) {
    ScopedTempDir dir;
    test::WriteFile("obs.dat", FortyScores());
    test::WriteFile("fit.rsp", std::string("SIMPLEXMAXITERATION 1\nNDISTS 1\n") + spec +
                                   "\nMLEFIT obs.dat\n");
    const ProgramRun run = RunProgram({"@fit"}, "");
    ASSERT_EQ(run.code, 0) << run.console;
    const std::string report = ReadFile("fitobs.txt");
    // The start and the one trial, which lowers the error (both starts lie
    // below the scores), so the model stays there.
    EXPECT_NE(report.find("Search ended: Reached max number of function evaluations. "
                          "(2 error evaluations, 0 restarts)\n"
                          "Warning: the search stopped at its limit of error evaluations; the "
                          "fit may not be the best.\n"),
              std::string::npos)
        << spec << "\n" << report;
  }
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

long double NormalDensity(long double x, long double mu, long double sigma) {
  const long double z = (x - mu) / sigma;
  return std::exp(-z * z / 2) / (sigma * std::sqrt(2 * 3.14159265358979323846264338327950288L));
}

// The values after each "-2 Ln(Likelihood):" of a text report, in order.
std::vector<long double> MinusTwoLnLs(const std::string& report) {
  std::vector<long double> v;
  const std::string key = "-2 Ln(Likelihood):";
  for (std::size_t at = report.find(key); at != std::string::npos; at = report.find(key, at + 1))
    v.push_back(std::strtold(report.c_str() + at + key.size(), nullptr));
  return v;
}

// Mixtures, sums and differences through the program, with their parameters
// fixed, against closed forms: the mixture's weighted normal densities; a
// normal whose mean is normal, two normals added and two subtracted, each a
// normal with the variances added; a normal plus an exponential, the
// ex-Gaussian.
TEST(EndToEndDerived, LikelihoodsOfMixturesSumsAndDifferences) {
  ScopedTempDir dir;
  CopyFixture("derived");
  const ProgramRun run = RunProgram({"@derived"}, "");
  ASSERT_EQ(run.code, 0) << run.console;
  const std::vector<long double> x = {420, 455, 510, 380, 610};
  auto m2ll = [&](auto density) {
    long double s = 0;
    for (long double v : x) s -= 2 * std::log(density(v));
    return s;
  };
  const std::vector<long double> expected = {
      m2ll([](long double v) { return 0.3L * NormalDensity(v, 400, 40) + 0.7L * NormalDensity(v, 500, 60); }),
      m2ll([](long double v) { return NormalDensity(v, 480, std::sqrt(2500.0L + 3600)); }),
      m2ll([](long double v) {
        const long double r = 0.01L, mu = 400, sigma = 40;
        return r * std::exp(r * mu + r * r * sigma * sigma / 2 - r * v) *
               std::erfc(-(v - mu - r * sigma * sigma) / sigma / std::sqrt(2.0L)) / 2;
      }),
      m2ll([](long double v) { return NormalDensity(v, 480, 30 * std::sqrt(2.0L)); }),
      m2ll([](long double v) { return NormalDensity(v, 480, std::sqrt(2500.0L + 1600)); }),
  };
  const std::string report = ReadFile("derivedrt.txt");
  const std::vector<long double> got = MinusTwoLnLs(report);
  ASSERT_EQ(got.size(), expected.size()) << report;
  // Four decimals printed; the sums' and the parameter mixture's densities
  // are integrals good to about 1e-7 of a density near 5e-3.
  const long double tolerance[] = {1e-4L, 1e-3L, 1e-3L, 1e-3L, 1e-3L};
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], expected[i], tolerance[i]) << "distribution " << i + 1 << "\n" << report;
  EXPECT_NE(report.find("Best fitting parameters for distribution 4: "
                        "Convolution(Normal(240,30),Normal(240,30))"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace kestrum
