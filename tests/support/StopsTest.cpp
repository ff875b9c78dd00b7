// Fatal stops and warnings: the exact console lines and the exit codes. The
// expected texts are the program's fixed messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "TestSupport.hpp"
#include "support/RunAbort.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;

TEST(Stops, LinesAndExitCodes) {
  struct Row {
    std::function<void()> stop;
    std::string lines;
    int code;
  } rows[] = {
      {[] { HaltWithMessage("Fit finished."); }, "Fit finished.\n", kestrum::HaltExitCode},
      {[] { RunAbort("Unknown command FOO"); },
       "Halted by URunAbor because:\nUnknown command FOO\n", 1},
      {[] { ArrayHalt("Bad array"); },
       "Halting in VArrObjs due to the following fatal error:\nBad array\n", 1},
      {[] { AbstractCall("RNG.RealRNG"); },
       "Program Error: Virtual function RNG.RealRNG should never be called.\n", 1},
      {[] { RunTimeInputError("reading a real from data.txt"); },
       "Run-time error: reading a real from data.txt\n", 2},
  };
  for (const Row& r : rows) {
    CapturedConsole con;
    EXPECT_EQ(StopCode(r.stop), r.code) << r.lines;
    EXPECT_EQ(con.Output(), r.lines);
  }
}

// A stop unwinds, so an open report file keeps what was written before it.
TEST(Stops, UnwindingFlushesOpenFiles) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("kestrum-stop-" + std::to_string(getpid()) + ".txt");
  CapturedConsole con;
  EXPECT_EQ(StopCode([&] {
              std::ofstream report(path);
              report << "first line\n";
              RunAbort("stopped");
            }),
            1);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "first line\n");
  std::filesystem::remove(path);
}

TEST(Warnings, PrintedUnlessSwitchedOff) {
  CapturedConsole con;
  Warning(4, "Normal parameters rejected.");
  EXPECT_EQ(con.Output(), "   Warning:  Normal parameters rejected.\n");
  EXPECT_EQ(LastWarningCode, 4);

  con.Clear();
  NoWarnings = true;
  Warning(7, "No such moment.");
  EXPECT_EQ(con.Output(), "");
  EXPECT_EQ(LastWarningCode, 7);
  Warning(0, "A note.");
  EXPECT_EQ(LastWarningCode, 0);

  // RunWarning ignores NoWarnings and sets no code.
  LastWarningCode = 3;
  RunWarning("Data set has only one value.");
  EXPECT_EQ(con.Output(), "WARNING: \nData set has only one value.\n");
  EXPECT_EQ(LastWarningCode, 3);
  NoWarnings = false;
}

// Identical warnings one after another print once, and once more with their
// count when something else is written or the run stops; a different
// warning or other text in between starts a new count. Every call still
// sets the code.
TEST(Warnings, IdenticalConsecutiveWarningsAreCounted) {
  CapturedConsole con;
  const std::string x = "   Warning:  CIntegral did not converge.\n";
  for (int i = 0; i < 300; ++i) Warning(8, "CIntegral did not converge.");
  LastWarningCode = 0;
  Warning(8, "CIntegral did not converge.");
  EXPECT_EQ(LastWarningCode, 8);
  Con().Write("...Fitting...");
  Warning(8, "CIntegral did not converge.");
  Warning(4, "Rejected.");
  Warning(4, "Rejected.");
  Warning(8, "CIntegral did not converge.");
  EXPECT_EQ(con.Output(), x + "   Warning:  CIntegral did not converge. (repeated 301 times)\n"
                              "...Fitting...\n" +
                              x + "   Warning:  Rejected.\n"
                                  "   Warning:  Rejected. (repeated 2 times)\n" +
                              x);
  // A stop writes the pending count before it ends the run.
  con.Clear();
  Warning(8, "Again.");
  Warning(8, "Again.");
  EXPECT_NE(StopCode([] { HaltWithMessage("Stopped."); }), -1);
  EXPECT_EQ(con.Output(),
            "   Warning:  Again.\n   Warning:  Again. (repeated 2 times)\nStopped.\n");
}

// A stop or a warning that comes in the middle of a console line (a progress
// line) starts a line of its own; at the start of a line nothing is added.
TEST(MessageLines, StartOnALineOfTheirOwn) {
  {
    kestrum::test::CapturedConsole con;
    kestrum::Con().Write("...Fitting...");
    kestrum::Warning(8, "trouble");
    EXPECT_EQ(con.Output(), "...Fitting...\n   Warning:  trouble\n");
  }
  {
    kestrum::test::CapturedConsole con;
    kestrum::Con().Write("...Fitting...");
    EXPECT_EQ(kestrum::test::StopCode([] { kestrum::RunAbort("why"); }), 1);
    EXPECT_EQ(con.Output(), "...Fitting...\nHalted by URunAbor because:\nwhy\n");
  }
  {
    kestrum::test::CapturedConsole con;
    EXPECT_EQ(kestrum::test::StopCode([] { kestrum::HaltWithMessage("done"); }), kestrum::HaltExitCode);
    EXPECT_EQ(con.Output(), "done\n");
  }
}
