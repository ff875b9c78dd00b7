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
#include <string>
#include <vector>

#include "AppTestSupport.hpp"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedTempDir;

const std::string kBanner =
    "Kestrum " KESTRUM_VERSION ": fits probability distributions to data\n";
const std::string kClosing = "\nKestrum terminated normally.\n\n";

struct ProgramRun {
  int code;
  std::string console;
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

// Runs the program in the current directory. The console capture and the
// keyboard input live beside the directory, not in it.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& input) {
  const fs::path here = fs::current_path();
  std::string in = here.string(), out = here.string();
  in.append(".stdin");
  out.append(".console");
  test::WriteFile(in, input);
  std::string command = Quoted(KESTRUM_BINARY);
  for (const std::string& a : args) {
    command.append(" ");
    command.append(Quoted(a));
  }
  command.append(" < ").append(Quoted(in)).append(" > ").append(Quoted(out)).append(" 2>&1");
  const int status = std::system(command.c_str());
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out)};
  fs::remove(in);
  fs::remove(out);
  return run;
}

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
    {"ReportHeadsWithoutDistributions", "no-fit", {"@run"}, "", 0,
     kBanner + "Reading parameters from run.rsp\n" + kClosing,
     {{"run.txt", "Title:\n  Demo run\n\n"}, {"run.tab", "1\t\n"}},
     {}},
    {"OnlyTheTabReport", "no-fit", {"@run", "NOTEXTOUTPUT"}, "", 0,
     kBanner + "Reading parameters from run.rsp\n" + kClosing, {{"run.tab", "1\t\n"}},
     {"run.txt"}},
    {"BaseNameFromCommandLine", "no-fit", {"@run", "OUTFILE_other_name", "NOTABOUTPUT"}, "", 0,
     kBanner + "Reading parameters from run.rsp\n" + kClosing,
     {{"name.txt", "Title:\n  Demo run\n\n"}},
     {"run.txt", "run.tab", "name.tab"}},
    {"DistributionsThatCannotBeMadeAreSkipped", "skipped", {"@run"}, "", 0,
     kBanner + "Reading parameters from run.rsp\n" +
         "...Fitting data set   1, distribution   1...   Warning:  Unrecognized distribution "
         "family: NoSuchFamily\n"
         "   Warning:  Unrecognized or improperly specified distribution family: "
         "NoSuchFamily\n"
         "skipped: the distribution could not be made.\n"
         "...Fitting data set   1, distribution   2...   Command Parser Error: Missing ) in "
         "argument list.\n"
         "   Discarding: 0\n"
         "   Warning:  Could not parse \n"
         "skipped: the distribution could not be made.\n" +
         kClosing,
     {{"run.txt",
       "Distribution 1 (NoSuchFamily(1)) could not be made, so it is skipped for this data "
       "set.\n\n"
       "Distribution 2 (Normal(0) could not be made, so it is skipped for this data set.\n\n"},
      {"run.tab", "1\t\t\n"}},
     {}},
    {"ExistingReportOverwritten", "existing", {"@run"}, "o", 0,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "O\n" + kClosing,
     {{"run.txt", "Title:\n  New\n\n"}},
     {}},
    {"ExistingReportAppendedToAfterAnIgnoredKey", "existing", {"@run"}, "xA", 0,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "A\n" + kClosing,
     {{"run.txt", "old\nTitle:\n  New\n\n"}},
     {}},
    {"ExistingReportRespecified", "existing", {"@run"}, "Rnew.txt\n", 0,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "R\n" +
         "Enter new output file name, including extension: " + kClosing,
     {{"run.txt", "old\n"}, {"new.txt", "Title:\n  New\n\n"}},
     {}},
    {"QuitAtThePrompt", "existing", {"@run"}, "q", 0,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "Q\n",
     {{"run.txt", "old\n"}},
     {}},
    {"PromptWithoutInputStops", "existing", {"@run"}, "", 1,
     kBanner + "Reading parameters from run.rsp\n" + kPrompt + "\nNo answer: input ended.\n",
     {{"run.txt", "old\n"}},
     {}},
    {"PlusAppendsWithoutPrompt", "existing", {"@plus"}, "", 0,
     kBanner + "Reading parameters from plus.rsp\n" + kClosing,
     {{"run.txt", "old\nTitle:\n  Plus\n\n"}},
     {"+run.txt"}},
    {"BangOverwritesWithoutPrompt", "existing", {"@bang"}, "", 0,
     kBanner + "Reading parameters from bang.rsp\n" + kClosing,
     {{"run.txt", "Title:\n  Bang\n\n"}},
     {"!run.txt"}},
    {"AppendFileAppendsWithoutPrompt", "existing", {"@append"}, "", 0,
     kBanner + "Reading parameters from append.rsp\n" + kClosing,
     {{"append.txt", "old append\nTitle:\n  New\n\n"}},
     {}},
    {"AppendFileCreatesAMissingReport", "existing", {"@append", "OUTFILE_fresh"}, "", 0,
     kBanner + "Reading parameters from append.rsp\n" + kClosing,
     {{"fresh.txt", "Title:\n  New\n\n"}},
     {}},
    {"MissingParametersFile", "", {"@absent"}, "", 0,
     kBanner + "Could not find parameters file absent.rsp\n", {}, {"absent.txt"}},
    {"ConversionFailureAborts", "failures", {"@badreal"}, "", 1,
     kBanner + "Reading parameters from badreal.rsp\n" +
         "Halted by URunAbor because:\n"
         "Error converting string \"small\" to real in UDat2Str.StrToReal: small\n",
     {}, {"badreal.txt"}},
    {"UnrecognisedLineAnsweredWithEnter", "failures", {"@unrecognised"}, "\n", 0,
     kBanner + "Reading parameters from unrecognised.rsp\n" +
         "WARNING: Ignoring the following unrecognized line from the input file:\n"
         "ENDING\nType enter to continue: " + kClosing,
     {{"unrecognised.txt", "Title:\n  after\n\n"}},
     {}},
    {"UnrecognisedLineWithoutInputStops", "failures", {"@unrecognised"}, "", 1,
     kBanner + "Reading parameters from unrecognised.rsp\n" +
         "WARNING: Ignoring the following unrecognized line from the input file:\n"
         "ENDING\nType enter to continue: \n"
         "No input is left to answer the prompt, so the run stops here.\n",
     {}, {"unrecognised.txt"}},
    {"DataFileNotFound", "failures", {"@nodata"}, "", 0,
     kBanner + "Reading parameters from nodata.rsp\n" + "File none.dat not found.\n", {}, {}},
    {"StopInTheLoopLeavesTheReportsComplete", "failures", {"@column", "TITLE_Col", "TABOUTPUT"},
     "", 0,
     kBanner + "Reading parameters from column.rsp\n" +
         "Error in scores.dat at line 2:\n"
         "RPT input file has illegal numerical value on line ending: five 6\n",
     {{"columnscores.txt", "Title:\n  Col\n\n** Data set 1:\n"}, {"columnscores.tab", "1\t\n"}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndToEndUsage, HelpVersionAndNoArgumentsShowTheUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--help"}, {"--version"}}) {
    ScopedTempDir dir;
    ProgramRun run = RunProgram(args, "");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.console.substr(0, kBanner.size()), kBanner);
    EXPECT_NE(run.console.find("kestrum @name "), std::string::npos);
    EXPECT_NE(run.console.find("BASE.txt"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));  // no report is written
  }
}

TEST(EndToEndUsage, HelpAmongOtherArgumentsIsAnUnknownCommand) {
  ScopedTempDir dir;
  ProgramRun run = RunProgram({"--help", "NOTEXTOUTPUT"}, "\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console, kBanner +
                             "WARNING: Ignoring the following unrecognized line from the input "
                             "file:\n--help\nType enter to continue: " +
                             kClosing);
}

}  // namespace
}  // namespace kestrum
