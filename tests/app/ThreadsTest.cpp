// The thread count of a run (THREADS, KESTRUM_THREADS, their refusals and
// which one wins) and runs on several threads: the reports (text, tab, HTML)
// and the console of a run on 2, 4 and 8 threads are byte for byte those of
// the same run on one thread, including runs that a stop ends.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.hpp"
#include "TestSupport.hpp"
#include "app/RunSettings.hpp"
#include "app/Threads.hpp"

namespace kestrum {
namespace {

using test::ReadFile;
using test::RunProgram;
using test::ScopedTempDir;
using test::Walk;
using test::WriteFile;

// Sets or clears KESTRUM_THREADS for the scope and puts back what was there.
class ScopedThreadsVariable {
 public:
  explicit ScopedThreadsVariable(const char* value) {
    if (const char* old = std::getenv("KESTRUM_THREADS")) {
      had_ = true;
      old_ = old;
    }
    if (value != nullptr)
      setenv("KESTRUM_THREADS", value, 1);
    else
      unsetenv("KESTRUM_THREADS");
  }
  ~ScopedThreadsVariable() {
    if (had_)
      setenv("KESTRUM_THREADS", old_.c_str(), 1);
    else
      unsetenv("KESTRUM_THREADS");
  }
  ScopedThreadsVariable(const ScopedThreadsVariable&) = delete;
  ScopedThreadsVariable& operator=(const ScopedThreadsVariable&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

TEST(ThreadCount, ParsesWholeNumbersFromOneToTheLimit) {
  struct Case {
    const char* text;
    bool ok;
    int threads;
  };
  const Case cases[] = {
      {"1", true, 1},     {"8", true, 8},      {" 4\t", true, 4},  {"0016", true, 16},
      {"256", true, 256}, {"0", false, 0},     {"257", false, 0},  {"-2", false, 0},
      {"+3", false, 0},   {"2.5", false, 0},   {"four", false, 0}, {"", false, 0},
      {"4 4", false, 0},  {"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int threads = -1;
    EXPECT_EQ(ParseThreadCount(c.text, threads), c.ok);
    if (c.ok) {
      EXPECT_EQ(threads, c.threads);
    }
  }
}

// The command wins over the variable, the variable over the machine's cores.
TEST(ThreadCount, CommandThenVariableThenCores) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  {
    ScopedThreadsVariable variable(nullptr);
    ASSERT_EQ(Walk({}).code, -1);
    EXPECT_EQ(RunThreadCount(), cores < 1 ? 1 : cores);
  }
  {
    ScopedThreadsVariable variable("5");
    ASSERT_EQ(Walk({}).code, -1);
    EXPECT_EQ(RunThreadCount(), 5);
    ASSERT_EQ(Walk({"THREADS_3"}).code, -1);
    EXPECT_EQ(RunSettings.Threads, 3);
    EXPECT_EQ(RunThreadCount(), 3);
  }
  {
    // A bad variable does not matter once the command has decided.
    ScopedThreadsVariable variable("lots");
    ASSERT_EQ(Walk({"THREADS_2"}).code, -1);
    EXPECT_EQ(RunThreadCount(), 2);
  }
}

TEST(ThreadCount, BadValuesStopWithTheirPlaceAndValue) {
  ScopedTempDir dir;
  WriteFile("run.rsp", "NDISTS 1\nNormal(0,1)\nTHREADS many\nMLEFIT 2\n1\n2\n");
  WriteFile("ok.rsp", "NDISTS 1\nNormal(0,1) FF\nMLEFIT 2\n1\n2\n");
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    std::string message;
  };
  const Case cases[] = {
      {{"@run"}, nullptr,
       "Illegal value for THREADS at line 3 of run.rsp: \"many\" (a whole number from 1 to 256 "
       "is needed)."},
      {{"@ok", "THREADS_0"}, nullptr, "Illegal value for THREADS at program argument 2: \"0\""},
      {{"@ok"}, "1x",
       "Illegal value for the environment variable KESTRUM_THREADS: \"1x\" (a whole number from "
       "1 to 256 is needed)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScopedThreadsVariable variable(c.variable);
    const test::ProgramRun run = RunProgram(c.args);
    EXPECT_EQ(run.code, 3) << run.console;
    EXPECT_NE(run.console.find(c.message), std::string::npos) << run.console;
    // The stop comes before any report is opened.
    EXPECT_FALSE(test::FileExistsHere("run.txt"));
    EXPECT_FALSE(test::FileExistsHere("ok.txt"));
  }
}

// Count data: the goodness-of-fit bins of the discrete candidates merge, so
// the bin count carried from one data set to the next changes along the way.
std::string CountLines(int sets) {
  std::string data;
  for (int d = 1; d <= sets; ++d) {
    for (int i = 0; i < 40 + 5 * d; ++i) data += std::to_string((i * i + d * 3) % (6 + d % 4)) + " ";
    data += "\n";
  }
  return data;
}

// Response times skewed to the right: 40 scores per line, shifted from line
// to line.
std::string TimeLines(int sets) {
  std::string data;
  for (int d = 1; d <= sets; ++d) {
    for (int i = 0; i < 40; ++i) {
      const int skew = (i * 11 + d) % 41;
      data += std::to_string(300 + 10 * d + (i * 37 % 41) * 2 + skew * skew / 8) + " ";
    }
    data += "\n";
  }
  return data;
}

struct Reports {
  int code;
  std::string console, text, tab, html;
};

Reports RunWithThreads(int threads) {
  const test::ProgramRun run = RunProgram({"@run", "THREADS_" + std::to_string(threads)});
  return {run.code, run.console, ReadFile("run.txt"), ReadFile("run.tab"),
          test::FileExistsHere("run.html") ? ReadFile("run.html") : std::string()};
}

// The run in this folder on one thread ends with code and its text report
// holds shows; on 2, 4 and 8 threads its exit code, console and reports are
// the very same.
void ExpectTheSameOnSeveralThreads(int code, const char* shows) {
  const Reports one = RunWithThreads(1);
  EXPECT_EQ(one.code, code) << one.console;
  EXPECT_NE(one.text.find(shows), std::string::npos) << one.text;
  for (int threads : {2, 4, 8}) {
    SCOPED_TRACE(threads);
    const Reports many = RunWithThreads(threads);
    EXPECT_EQ(many.code, one.code);
    EXPECT_EQ(many.console, one.console);
    EXPECT_EQ(many.text, one.text);
    EXPECT_EQ(many.tab, one.tab);
    EXPECT_EQ(many.html, one.html);
  }
}

TEST(ThreadedRuns, ReportsAndConsoleAreThoseOfOneThread) {
  struct Case {
    const char* name;
    std::string data;
    const char* candidates;
    int code;
    const char* shows;  // a line the text report holds
  };
  const std::string empty = "-1 -1 -1\n";  // every value missing: nothing to fit
  const Case cases[] = {
      {"counts", CountLines(5) + empty + CountLines(14).substr(CountLines(5).size()),
       "NDISTS 3\nPoisson(1)\nGeometric(0.5)\nNormal(1,1)\n", 4, "** Data set 15:"},
      {"times", TimeLines(13), "HTMLOUTPUT\nNDISTS 2\nExGaussian(350,30,0.02)\nLogNormal(6,0.2)\n", 0,
       "** Data set 13:"},
      // Each data set's search counts are its own.
      {"grid starts", TimeLines(10),
       "NDISTS 2\nNormal(400,50)\nLogNormal(6,0.2)\nGRIDSEARCH 2\n2 0.5 1.1\n5.5 6.5 3\n-3 -1 2\n",
       0, "Search mode for Distribution 2: GridSearch"},
      // The bootstrap's refits of one fit run side by side.
      {"bootstrap", TimeLines(3),
       "STANDARDERRORS\nBOOTSTRAP 40 17\nNDISTS 2\nExGaussian(350,30,0.02)\nLogNormal(6,0.2)\n", 0,
       "  Bootstrap: 40 replications (BOOTSTRAP 40 17 repeats them)"},
      {"stopped by a bad line", TimeLines(9) + "310 320 x 330\n" + TimeLines(3),
       "NDISTS 2\nNormal(400,50)\nNoSuchFamily(1)\n", 3, "** Data set 9:"},
      // The grid of distribution 2 leaves its second parameter without a
      // range, which stops its first fit: in data set 3, after two data sets
      // with nothing to fit and after distribution 1 of data set 3.
      {"stopped inside a fit", empty + empty + TimeLines(5),
       "NDISTS 2\nLogNormal(6,0.2)\nNormal(400,50)\nGRIDSEARCH 2\n1 0.5 1.1\n350 450 3\n", 3,
       "** Data set 3:\nBest fitting parameters for distribution 1: LogNormal("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteFile("sets.dat", c.data);
    WriteFile("run.rsp", std::string("TABOUTPUT\nCOLUMNFORMAT\nMISSINGVALUE -1\n") + c.candidates +
                             "MLEFIT sets.dat\nOUTFILE !run\n");
    ExpectTheSameOnSeveralThreads(c.code, c.shows);
  }
}

// One data set: its candidates are fitted side by side and reported in
// order. A candidate without free parameters writes its console line after
// the fit's own; a stop inside the second candidate's fit comes after the
// first candidate's report.
TEST(ThreadedRuns, CandidatesOfOneDataSetAreThoseOfOneThread) {
  struct Case {
    const char* name;
    const char* candidates;
    int code;
    const char* shows;
  };
  const Case cases[] = {
      {"four candidates",
       "HTMLOUTPUT\nCOMPARISON\nSTANDARDERRORS\nNDISTS 5\nNormal(400,50)\nLogNormal(6,0.2)\n"
       "Gamma(10,0.02) IR\nWeibull(400,2,0) RRF\nNormal(400,50) FF\n",
       0, "Best fitting parameters for distribution 5: Normal(400,50)"},
      {"stopped inside a fit",
       "NDISTS 3\nLogNormal(6,0.2)\nNormal(400,50)\nExGaussian(350,30,0.02)\nGRIDSEARCH 2\n1 0.5 1.1\n350 450 3\n",
       3, "Best fitting parameters for distribution 1: LogNormal("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    std::string scores = TimeLines(5);  // one score a line, as the plain layout has them
    std::replace(scores.begin(), scores.end(), ' ', '\n');
    WriteFile("one.dat", scores);
    WriteFile("run.rsp", std::string("TABOUTPUT\n") + c.candidates + "MLEFIT one.dat\nOUTFILE !run\n");
    ExpectTheSameOnSeveralThreads(c.code, c.shows);
  }
}

}  // namespace
}  // namespace kestrum
