// Runs of the built program on inputs that used to end it badly: a folder
// where a file is expected, and an interrupt while a data set is fitted.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.hpp"

extern char** environ;

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test::FileExistsHere;
using test::ReadFile;
using test::ScopedTempDir;
using test::WriteFile;

// A started program with its standard output in a file of the directory.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    std::vector<std::string> all{KESTRUM_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "console.out", O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    started_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (started_ && !waited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  bool Started() const { return started_; }
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status as a shell reports it: the code, or 128 + the signal.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
  bool waited_ = false;
};

// Waits (at most a minute) until the file holds the text.
bool WaitForText(const std::string& file, const std::string& text) {
  for (int i = 0; i < 6000; ++i) {
    if (FileExistsHere(file) && ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int RunQuietly(const std::string& arguments) {
  const std::string command =
      std::string("'") + KESTRUM_BINARY + "' " + arguments + " < /dev/null > console.out 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A folder given as a data file, as a parameters file, or named by a fit
// command of a parameters file is a file that is not there: the banner, the
// message naming it, and no abort.
TEST(RobustRun, FolderGivenAsAFileIsNotFound) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"MLEFIT_sub", "File sub not found.\n"},
      {"@folder", "Could not find parameters file folder.rsp\n"},
      {"@fit", "File sub not found.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ScopedTempDir dir;
    fs::create_directory("sub");
    fs::create_directory("folder.rsp");
    WriteFile("fit.rsp", "NDISTS 1\nNormal(0,1)\nMLEFIT sub\n");
    const int code = RunQuietly(c.arguments);
    const std::string console = ReadFile("console.out");
    EXPECT_LT(code, 128) << console;
    EXPECT_EQ(console.find("terminate called"), std::string::npos) << console;
    EXPECT_NE(console.find("Kestrum " KESTRUM_VERSION), std::string::npos) << console;
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
  }
}

// Three data sets, the third far larger and fitted by a family whose density
// is an integral (tens of seconds): an interrupt while it is fitted leaves
// the first two in the reports and ends with a message and the signal's exit
// code.
TEST(RobustRun, InterruptKeepsTheFinishedDataSets) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ScopedTempDir dir;
    std::string small = "1.2 -0.4 0.3 2.1 -1.5 0.8 -0.2 0.05 1.1 -0.7\n";
    std::string large;
    for (int i = 0; i < 3000; ++i) large += std::to_string((i * 37 % 101) / 25.0 - 2) + ' ';
    WriteFile("three.dat", small + small + large + '\n');
    // On one thread the progress line of a data set appears while it is
    // fitted (on several, with its report).
    WriteFile("run.rsp",
              "TABOUTPUT\nHTMLOUTPUT\nCOLUMNFORMAT\nNDISTS 1\nConvolution(Normal(0,1),Logistic(0,0.5)) RRRR\n"
              "MLEFIT three.dat\n"
              "OUTFILE !run\nTHREADS 1\n");
    Child child({"@run"});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(WaitForText("console.out", "...Fitting data set   3"));
    child.Signal(signal);
    EXPECT_EQ(child.Wait(), 128 + signal);
    const std::string text = ReadFile("run.txt");
    EXPECT_NE(text.find("** Data set 2:"), std::string::npos) << text;
    EXPECT_EQ(text.find("** Data set 3:"), std::string::npos) << text;
    const std::string tab = ReadFile("run.tab");
    EXPECT_EQ(tab.substr(0, 2), "1\t") << tab;
    EXPECT_NE(tab.find("\n2\t"), std::string::npos) << tab;
    const std::string html = ReadFile("run.html");
    EXPECT_NE(html.find("<h2>Data set 2</h2>"), std::string::npos);
    EXPECT_EQ(html.find("<h2>Data set 3</h2>"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 11), "</section>\n");  // the last section whole
    EXPECT_NE(ReadFile("console.out").find("Kestrum interrupted"), std::string::npos);
  }
}

// An interrupt before any data set is finished leaves no empty report that
// would stop the next run at the overwrite question; an existing report
// that was appended to stays.
TEST(RobustRun, InterruptBeforeAnyDataSetLeavesNoEmptyReport) {
  ScopedTempDir dir;
  std::string large;
  for (int i = 0; i < 3000; ++i) large += std::to_string((i * 37 % 101) / 25.0 - 2) + '\n';
  WriteFile("big.dat", large);
  WriteFile("keep.tab", "earlier\n");
  WriteFile("run.rsp",
            "TABOUTPUT\nHTMLOUTPUT\nNDISTS 1\nConvolution(Normal(0,1),Logistic(0,0.5)) RRRR\n"
            "MLEFIT big.dat\nOUTFILE run\n");
  Child child({"@run", "OUTFILE_+keep"});
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(WaitForText("console.out", "...Fitting data set   1"));
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(), 128 + SIGTERM);
  EXPECT_FALSE(FileExistsHere("keep.txt"));
  EXPECT_FALSE(FileExistsHere("keep.html"));
  EXPECT_EQ(ReadFile("keep.tab"), "earlier\n");
}

// A fitted distribution that lies wholly beyond the range of the numbers has
// all its bin edges at infinity: the report says the statistic is undefined
// instead of a table of one bin "inf to inf" with a chi-square of 0.
TEST(RobustRun, GoodnessOfFitWithoutFiniteBinsIsUndefined) {
  ScopedTempDir dir;
  std::string scores;
  for (int i = 1; i <= 30; ++i) scores += std::to_string(1 + i / 10.0) + "\n";
  WriteFile("s.dat", scores);
  WriteFile("run.rsp", "TABOUTPUT\nNDISTS 1\nLogNormal(32767,0.5) FF\nMLEFIT s.dat\nOUTFILE !run\n");
  EXPECT_EQ(RunQuietly("@run"), 0) << ReadFile("console.out");
  const std::string text = ReadFile("run.txt");
  EXPECT_NE(text.find("ChiSquare undefined: the bins from inf to inf have no finite, rising "
                      "edges.\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Range"), std::string::npos) << text;  // no table
  EXPECT_NE(ReadFile("run.tab").find("\tNA\tNA\tNA\n"), std::string::npos) << ReadFile("run.tab");
}

// The predicted variance of a moment fit is the family's own variance:
// Beta(2, 1e-30) has raw moments of about 1 that cancel to nan or 0, and a
// variance of 2e-30 / 12.
TEST(RobustRun, MomentFitReportsTheFamilysVariance) {
  ScopedTempDir dir;
  WriteFile("run.rsp", "NDISTS 1\nBeta(2,1e-30) FF\nMOMENTFIT 2\n0.9\n0.01\nOUTFILE !run\n");
  EXPECT_EQ(RunQuietly("@run"), 0) << ReadFile("console.out");
  const std::string text = ReadFile("run.txt");
  EXPECT_NE(text.find("Var            0.010          0.000\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestrum
