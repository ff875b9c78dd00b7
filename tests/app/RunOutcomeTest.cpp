// End-to-end runs of the built program on small files written by each case:
// what a user sees of bad input, of existing reports and of the exit code.
// Each case writes its files into a fresh directory, runs kestrum there and
// compares the exit code, the console and the files afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunProgram;
using test::ScopedTempDir;
using test::WriteFile;

const std::string kBanner =
    "Kestrum " KESTRUM_VERSION ": fits probability distributions to data\n";
const std::string kClosing = "\nKestrum terminated normally.\n\n";
const std::string kNoFree = "!  Estimation is not needed, because there are no free parameters.\n";
const std::string kFitting = "...Fitting data set   1, distribution   1...\n";

std::string Reading(const std::string& file) { return "Reading parameters from " + file + "\n"; }

struct RunCase {
  const char* name;
  std::map<std::string, std::string> before;  // files written before the run
  std::vector<std::string> args;
  std::string input;  // keyboard input
  int code;
  std::string console;                       // the whole console text
  std::map<std::string, std::string> after;  // files and their whole contents afterwards
};

class RunOutcome : public testing::TestWithParam<RunCase> {};

// The case by its name in test listings.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

TEST_P(RunOutcome, ExitCodeConsoleAndFiles) {
  const RunCase& c = GetParam();
  ScopedTempDir dir;
  for (const auto& [name, contents] : c.before) WriteFile(name, contents);
  const test::ProgramRun run = RunProgram(c.args, c.input);
  EXPECT_EQ(run.code, c.code);
  EXPECT_EQ(run.console, c.console);
  for (const auto& [name, contents] : c.after) {
    ASSERT_TRUE(fs::exists(name)) << name;
    EXPECT_EQ(ReadFile(name), contents) << name;
  }
}

// x written right-aligned in w characters with d decimals (the reports' x:w:d).
std::string F(long double x, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*Lf", w, d, x);
  return buf;
}

// Two reports that exist before the run; the run would replace both.
const std::string kOldText = "old text report\n";
const std::string kOldTab = "old tab report\n";
const std::string kTwoReports = "TITLE New\nTABOUTPUT\nNDISTS 1\nNormal(0,1) FF\nMLEFIT 2\n1\n2\n";
const std::string kAsk =
    "Overwrite it, Append to it, Respecify name, or Quit program : ";

const RunCase kReportCases[] = {
    // Every question is asked before a report is opened: quitting at the
    // second leaves the first as it was.
    {"QuitAtTheSecondQuestionChangesNoReport",
     {{"ex.rsp", kTwoReports}, {"ex.txt", kOldText}, {"ex.tab", kOldTab}},
     {"@ex"}, "O\nQ\n", ExitQuit,
     kBanner + Reading("ex.rsp") + "File ex.txt already exists.\n" + kAsk + "O\n" +
         "File ex.tab already exists.\n" + kAsk + "Q\n",
     {{"ex.txt", kOldText}, {"ex.tab", kOldTab}}},
    {"InputEndingAtTheSecondQuestionChangesNoReport",
     {{"ex.rsp", kTwoReports}, {"ex.txt", kOldText}, {"ex.tab", kOldTab}},
     {"@ex"}, "O\n", HaltExitCode,
     kBanner + Reading("ex.rsp") + "File ex.txt already exists.\n" + kAsk + "O\n" +
         "File ex.tab already exists.\n" + kAsk + "\nNo answer: input ended, so the run stops here.\n",
     {{"ex.txt", kOldText}, {"ex.tab", kOldTab}}},
};

INSTANTIATE_TEST_SUITE_P(Reports, RunOutcome, testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string kNoDistribution = "NDISTS 1\nNormal(0,1) FF\n";

// Bad input stops with a message that says where and what, and exit code 3.
const RunCase kInputCases[] = {
    {"BadNumberInADataFile",
     {{"run.rsp", kNoDistribution + "MLEFIT obs.dat\n"}, {"obs.dat", "1\n2x\n"}},
     {"@run"}, "", HaltExitCode,
     kBanner + Reading("run.rsp") + "Error in obs.dat at line 2:\n2x is not a legal numeric value.\n",
     {}},
    {"TooManyDistributions", {{"run.rsp", "NDISTS 6\n"}}, {"@run"}, "", HaltExitCode,
     kBanner + Reading("run.rsp") + "The number of distributions must be from 0 to 5, not 6.\n", {}},
    {"FitCommandCountedAsADistribution",
     {{"run.rsp", "NDISTS 3\nNormal(0,1)\nGamma(2,1)\nMLEFIT obs.dat\n"}}, {"@run"}, "",
     HaltExitCode,
     kBanner + Reading("run.rsp") +
         "Line 4 of run.rsp, \"MLEFIT obs.dat\", is not a distribution specification: NDISTS 3 "
         "announced 3 distribution lines, and this is line 3 of them.\n",
     {}},
    {"ScoresGivenToMomentFit",
     {{"run.rsp", kNoDistribution + "MOMENTFIT obs.dat\n"},
      {"obs.dat", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n"}},
     {"@run"}, "", HaltExitCode,
     kBanner + Reading("run.rsp") +
         "Error in obs.dat at line 11:\nMOMENTFIT takes at most 10 moments (the mean, the "
         "variance, then the central moments of order 3 and up); this data set has more. To fit "
         "a distribution to scores, use MLEFIT.\n",
     {}},
    {"PercentileLevelsInPercent",
     {{"run.rsp", kNoDistribution + "PCTILEFIT obs.dat\n"}, {"obs.dat", "10 85\n50 100\n"}},
     {"@run"}, "", HaltExitCode,
     kBanner + Reading("run.rsp") +
         "Error in obs.dat at line 1:\n10 85 has the percentile level 10, which is not a "
         "probability from 0 to 1 (the level comes first, then the observed value).\n",
     {}},
    {"HugeGrid",
     {{"run.rsp", "NDISTS 1\nNormal(0,1)\nGRIDSEARCH 1\n2 0 1.1\n-1 1 30000\n0.5 2 30000\n"}},
     {"@run"}, "", HaltExitCode,
     kBanner + Reading("run.rsp") +
         "The GridSearch descriptor of distribution 1 asks for 30000 x 30000 starting points; at "
         "most 100000 are allowed (line 6 of run.rsp).\n",
     {}},
    // Without an answer to the unrecognised line's prompt the run stops.
    {"UnrecognisedLineWithoutAnswer", {{"run.rsp", "TITLE x\nFITALL\n"}}, {"@run"}, "",
     HaltExitCode,
     kBanner + Reading("run.rsp") +
         "WARNING: Ignoring the following unrecognized line from the input file:\nFITALL\n"
         "(line 2 of run.rsp)\nType enter to continue: \n"
         "No answer: input ended, so the run stops here.\n",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Input, RunOutcome, testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

const long double kLn2Pi = std::log(2 * 3.14159265358979323846264338327950288L);

// -2 ln L of scores under the standard normal, in closed form.
long double MinusTwoLnLStandardNormal(const std::vector<long double>& x) {
  long double s = 0;
  for (long double v : x) s += kLn2Pi + v * v;
  return s;
}

std::string LikelihoodReport(const std::string& spec, long double m2ll) {
  return "Best fitting parameters for distribution 1: " + spec + "\n-2 Ln(Likelihood): " +
         F(m2ll, 10, 4) + "\nSearch ended: Estimation is not needed, because there are no free parameters. "
                                      "(1 error evaluation, 0 restarts)\nSearch mode for Distribution 1: Simplex\n\n";
}

// Input that used to be refused or misread is now read as meant.
std::vector<RunCase> AcceptedCases() {
  std::vector<RunCase> cases;
  const long double m2ll = MinusTwoLnLStandardNormal({1, 2});
  const std::string report = LikelihoodReport("Normal(0,1)", m2ll);
  // A trailing blank or tab after a number, and a tab-indented distribution
  // line (with its letters after a tab).
  cases.push_back({"TrailingWhiteSpaceAndTabs",
                   {{"run.rsp", "NDISTS 1\n\tNormal(0,1)\tFF\nMLEFIT obs.dat\n"},
                    {"obs.dat", "1 \n2\t\n"}},
                   {"@run"}, "", ExitNormal,
                   kBanner + Reading("run.rsp") + kFitting + kNoFree +
                       "Report written: runobs.txt\n" + kClosing,
                   {{"runobs.txt", report}}});
  // Inline moments after a count with the column layout in force: both
  // lines are moments, and the line after them is a command again.
  cases.push_back({"InlineMomentsUnderTheColumnLayout",
                   {{"run.rsp", "COLUMNFORMAT\nNDISTS 1\nNormal(100,15) FF\nMOMENTFIT 2\n98\n230\n"
                                "TITLE Inline\n"}},
                   {"@run"}, "", ExitNormal,
                   kBanner + Reading("run.rsp") + kFitting + kNoFree +
                       "Report written: run.txt\n" + kClosing,
                   {{"run.txt",
                     "Title:\n  Inline\n\n** Data set 1:\n"
                     "Best fitting parameters for distribution 1: Normal(100,15)\n"
                     "Sum of squared errors:    29.0000\n"
                     "Moment      Observed      Predicted\n"
                     "Mean          98.000        100.000\n"
                     "Var          230.000        225.000\n"
                     "Search ended: Estimation is not needed, because there are no free parameters. "
                                      "(1 error evaluation, 0 restarts)\nSearch mode for Distribution 1: Simplex\n\n"}}});
  // Under the RPT layout no lead character is eaten from inline lines.
  cases.push_back({"InlineScoresUnderTheRptLayout",
                   {{"run.rsp", "RPTFORMAT\nNDISTS 1\nNormal(0,1) FF\nMLEFIT 2\n1\n2\n"}},
                   {"@run"}, "", ExitNormal,
                   kBanner + Reading("run.rsp") + kFitting + kNoFree +
                       "Report written: run.txt\n" + kClosing,
                   {{"run.txt", "** Data set 1:\n" + report}}});
  // "@run.rsp" reads run.rsp when there is no run.rsp.rsp.
  cases.push_back({"ParametersFileNamedWithItsExtension",
                   {{"run.rsp", kNoDistribution + "MLEFIT 2\n1\n2\n"}},
                   {"@run.rsp"}, "", ExitNormal,
                   kBanner + Reading("run.rsp") + kFitting + kNoFree +
                       "Report written: run.txt\n" + kClosing,
                   {{"run.txt", report}}});
  // Text after a specification is named in a warning; the fit still runs.
  cases.push_back({"TextAfterTheSpecificationWarns",
                   {{"run.rsp", "NDISTS 1\nNormal(0,1)xyz FF\nMLEFIT 2\n1\n2\n"}},
                   {"@run"}, "", ExitNormal,
                   kBanner + Reading("run.rsp") +
                       "   Warning:  Text after the specification Normal(0,1)xyz on line 2 of "
                       "run.rsp is ignored: xyz\n" +
                       kFitting + kNoFree + "Report written: run.txt\n" + kClosing,
                   {{"run.txt", "Best fitting parameters for distribution 1: Normal(0,1)\n"
                                "-2 Ln(Likelihood): " + F(m2ll, 10, 4) +
                                    "\nSearch ended: Estimation is not needed, because there are no free parameters. "
                                      "(1 error evaluation, 0 restarts)\nSearch mode for Distribution 1: Simplex\n\n"}}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Accepted, RunOutcome, testing::ValuesIn(AcceptedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Distributions that cannot be made: the console says why, the run goes on,
// and it ends with exit code 4 and a summary line.
const RunCase kSkippedCases[] = {
    {"WrongParameterCountSaysSo", {{"run.rsp", "NDISTS 1\nNormal(1)\nMLEFIT 2\n1\n2\n"}},
     {"@run"}, "", ExitIncomplete,
     kBanner + Reading("run.rsp") + kFitting +
         "   Warning:  Normal distribution requires 2 parameters.\n"
         "skipped: the distribution could not be made.\n"
         "Report written: run.txt\nNot every fit ran: 1 of 1 fit was skipped.\n" + kClosing,
     {{"run.txt", "Distribution 1 (Normal(1)) could not be made, so it is skipped for this data "
                  "set.\n\n"}}},
    {"AmbiguousPrefixListsItsFamilies", {{"run.rsp", "NDISTS 1\nExW(1,2)\nMLEFIT 2\n1\n2\n"}},
     {"@run"}, "", ExitIncomplete,
     kBanner + Reading("run.rsp") + kFitting +
         "   Warning:  Unrecognized distribution family: ExW (it begins the names of ExWald, "
         "ExWaldMn, ExWaldMSM)\n"
         "   Warning:  Unrecognized or improperly specified distribution family: ExW\n"
         "skipped: the distribution could not be made.\n"
         "Report written: run.txt\nNot every fit ran: 1 of 1 fit was skipped.\n" + kClosing,
     {{"run.txt", "Distribution 1 (ExW(1,2)) could not be made, so it is skipped for this data "
                  "set.\n\n"}}},
};

INSTANTIATE_TEST_SUITE_P(Skipped, RunOutcome, testing::ValuesIn(kSkippedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The printed chi-square tables reproduce the printed statistic.
std::vector<RunCase> TableCases() {
  std::vector<RunCase> cases;
  const std::string header = "               Range       Observed      Predicted\n";
  {
    // CHISQFIT with the lowest edge above the support: Exponential(1), bins
    // (1,2] and (2,3] holding 6 and 4 of 10. Each expected count is 10 times
    // the mass between the edges, the mass below 1 belongs to no bin, and the
    // statistic is the sum over the printed rows; df = 2 - 0 - 1 = 1, so
    // p = erfc(sqrt(chi2 / 2)).
    const long double e1 = std::exp(-1.0L), e2 = std::exp(-2.0L), e3 = std::exp(-3.0L);
    const long double p1 = e1 - e2, p2 = e2 - e3;
    const long double chi = 10 * ((0.6L - p1) * (0.6L - p1) / p1 + (0.4L - p2) * (0.4L - p2) / p2);
    const long double p = std::erfc(std::sqrt(chi / 2));
    cases.push_back({"ChiSquareFitTableLeavesOutTheMassBelowTheLowestEdge",
                     {{"run.rsp", "NDISTS 1\nExponential(1) F\nCHISQFIT 2\n1\n2 6\n3 4\n"}},
                     {"@run"}, "", ExitNormal,
                     kBanner + Reading("run.rsp") + kFitting + kNoFree +
                         "Report written: run.txt\n" + kClosing,
                     {{"run.txt", "Best fitting parameters for distribution 1: Exponential(1)\n" +
                                      header + "  1.0000 to   2.0000:             6 " +
                                      F(10 * p1, 14, 3) + "\n  2.0000 to   3.0000:             4 " +
                                      F(10 * p2, 14, 3) + "\nChiSquare = " + F(chi, 10, 4) +
                                      " with 1 degrees of freedom (p=" + F(p, 5, 3) + ")\n"
                                      "Search ended: Estimation is not needed, because there are no free parameters. "
                                      "(1 error evaluation, 0 restarts)\nSearch mode for Distribution 1: Simplex\n\n"}}});
  }
  {
    // RPT bins whose proportions (.3 and .2 of N = 10) leave mass above the
    // last edge: the statistic adds a bin above 6, which the table shows up
    // to Uniform(0,10)'s upper bound: expected 2, 2 and 4, observed 3, 2 and
    // 5; chi2 = 10 (.01/.2 + 0 + .01/.4) = 0.75 with 1 df.
    const long double chi = 0.75L, p = std::erfc(std::sqrt(chi / 2));
    cases.push_back({"ChiSquareFitTableShowsTheTailBinTheStatisticAdds",
                     {{"run.rsp", "RPTFORMAT\nBINEDGES 2 4 6\nNDISTS 1\nUniform(0,10) FF\n"
                                  "CHISQFIT bins.dat\n"},
                      {"bins.dat", "* proportions of ten\nN b1 b2\n 10 0.3 0.2\n"}},
                     {"@run"}, "", ExitNormal,
                     // Uniform's fits first write the range its fixed parameters keep.
                     kBanner + Reading("run.rsp") + kFitting +
                         "Observed min and max = 0.00000000000000E+00 1.00000000000000E+01\n" +
                         kNoFree + "Report written: runbins.txt\n" + kClosing,
                     {{"runbins.txt", "** Data set 1:\n"
                                      "Best fitting parameters for distribution 1: Uniform(0,10)\n" +
                                          header +
                                          "  2.0000 to   4.0000:             3          2.000\n"
                                          "  4.0000 to   6.0000:             2          2.000\n"
                                          "  6.0000 to  10.0000:             5          4.000\n"
                                          "ChiSquare = " + F(chi, 10, 4) +
                                          " with 1 degrees of freedom (p=" + F(p, 5, 3) + ")\n"
                                          "Search ended: Estimation is not needed, because there are no free parameters. "
                                      "(1 error evaluation, 0 restarts)\nSearch mode for Distribution 1: Simplex\n\n"}}});
  }
  {
    // Goodness-of-fit bins equal in x after a likelihood fit of Normal(0,1)
    // to 25 scores from -1 to 1: 4 bins (sqrt(25) - 0.5 rounds to the even
    // 4) whose inner edges -0.5, 0, 0.5 divide the observed range, with the
    // practical bounds -20 and 20 outside. Observed 5, 6, 6, 8; expected 25
    // Phi(-0.5), 25 (1/2 - Phi(-0.5)) twice, and 25 Phi(-0.5) again; 3 df, so
    // p = 1 - (erf(sqrt(x/2)) - sqrt(2x/pi) exp(-x/2)).
    const std::vector<long double> x = {-1,    -0.9L,  -0.8L, -0.7L, -0.6L, -0.45L, -0.4L,
                                        -0.3L, -0.2L,  -0.1L, -0.05L, 0.05L, 0.1L,   0.2L,
                                        0.3L,  0.4L,   0.45L, 0.55L, 0.6L,  0.65L,  0.7L,
                                        0.75L, 0.8L,   0.9L,  1};
    std::string data;
    for (long double v : x) data += F(v, 0, 2) + "\n";
    const long double tail = 0.5L * std::erfc(0.5L / std::sqrt(2.0L));
    const long double e[] = {25 * tail, 25 * (0.5L - tail), 25 * (0.5L - tail), 25 * tail};
    const long double o[] = {5, 6, 6, 8};
    long double chi = 0;
    for (int i = 0; i < 4; ++i) chi += (o[i] - e[i]) * (o[i] - e[i]) / e[i];
    const long double p =
        1 - (std::erf(std::sqrt(chi / 2)) -
             std::sqrt(2 * chi / 3.14159265358979323846264338327950288L) * std::exp(-chi / 2));
    cases.push_back({"GoodnessOfFitBinsEqualInXSpanTheObservedRange",
                     {{"run.rsp", "CHISQUAREGOFBINSEQUALINX\n" + kNoDistribution + "MLEFIT obs.dat\n"},
                      {"obs.dat", data}},
                     {"@run"}, "", ExitNormal,
                     kBanner + Reading("run.rsp") + kFitting + kNoFree +
                         "Report written: runobs.txt\n" + kClosing,
                     {{"runobs.txt",
                       "Best fitting parameters for distribution 1: Normal(0,1)\n"
                       "-2 Ln(Likelihood): " + F(MinusTwoLnLStandardNormal(x), 10, 4) + "\n" +
                           header + "-20.0000 to  -0.5000:             5 " + F(e[0], 14, 3) +
                           "\n -0.5000 to   0.0000:             6 " + F(e[1], 14, 3) +
                           "\n  0.0000 to   0.5000:             6 " + F(e[2], 14, 3) +
                           "\n  0.5000 to  20.0000:             8 " + F(e[3], 14, 3) +
                           "\nChiSquare = " + F(chi, 10, 4) + " with 3 degrees of freedom (p=" +
                           F(p, 5, 3) + ")\nSearch ended: Estimation is not needed, because there are no free parameters. "
                                      "(1 error evaluation, 0 restarts)\nSearch mode for Distribution 1: Simplex\n\n"}}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, RunOutcome, testing::ValuesIn(TableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum
