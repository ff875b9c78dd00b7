// Files and prompts: FileExists, AskKey and OpenOutputFile with its
// existence prompt, in a fresh temporary directory. The expected console
// texts are the program's fixed prompts and messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.hpp"
#include "support/Files.hpp"

using namespace kestrum;
using kestrum::test::CapturedConsole;
using kestrum::test::StopCode;
namespace fs = std::filesystem;

namespace {

// Runs each test in its own empty directory, removed afterwards.
class InTempDir : public testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir_ = fs::temp_directory_path() /
           ("kestrum-files-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(dir_);
    home_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  static void Put(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path dir_, home_;
};

const std::string kAsk = "Overwrite it, Append to it, Respecify name, or Quit program : ";
const std::string kExists = "File out.txt already exists.\n";
const std::string kNewName = "Enter new output file name, including extension: ";

}  // namespace

using FileExistsTest = InTempDir;

TEST_F(FileExistsTest, OnlyReadableFiles) {
  Put("here.txt", "x");
  fs::create_directory("sub");
  EXPECT_TRUE(FileExists("here.txt"));
  EXPECT_FALSE(FileExists("missing.txt"));
  EXPECT_FALSE(FileExists("sub"));
  EXPECT_FALSE(FileExists(""));
}

TEST(AskKey, PromptsAndAcceptedKeys) {
  struct Row {
    const char* prompt;
    const char* allowed;
    std::string input;
    char key;
    std::string console;
  } rows[] = {
      {"Continue", "yn", "xy", 'Y', "Continue ? Y\n"},
      {"Continue", "NY", "n", 'N', "Continue ? N\n"},
      {"Choose", "YNQ", "q", 'Q', "Choose : Q\n"},
      {"Choose", "ab", "zB", 'B', "Choose : B\n"},
      {"", "AB", "b", 'B', ""},
      // A function key is 0 and a second code; that code ('Y') is not an answer.
      {"Continue", "YN", std::string("\0Yn", 3), 'N', "Continue ? N\n"},
      // An accepted key that cannot be shown: no echo, but the line still ends.
      {"Press Enter", "\r", "x\r", '\r', "Press Enter : \n"},
  };
  for (const Row& r : rows) {
    CapturedConsole con(r.input);
    EXPECT_EQ(AskKey(r.prompt, r.allowed), r.key) << r.console;
    EXPECT_EQ(con.Output(), r.console);
  }
}

TEST(AskKey, EndedInputStops) {
  struct Row {
    const char* prompt;
    std::string input;
    std::string console;
  } rows[] = {
      {"Continue", "", "Continue ? \nNo answer: input ended, so the run stops here.\n"},
      {"Continue", "xz\n", "Continue ? \nNo answer: input ended, so the run stops here.\n"},
      {"Continue", std::string("\0", 1), "Continue ? \nNo answer: input ended, so the run stops here.\n"},
      {"", "", "No answer: input ended, so the run stops here.\n"},
  };
  for (const Row& r : rows) {
    CapturedConsole con(r.input);
    EXPECT_EQ(StopCode([&] { AskKey(r.prompt, "YN"); }), kestrum::HaltExitCode) << r.console;
    EXPECT_EQ(con.Output(), r.console);
  }
}

using OpenOutputFileTest = InTempDir;

// Each row starts from out.txt holding "old\n", opens the named file with the
// prepared answers and, when the call returns, writes "new\n" through the
// stream it opened.
TEST_F(OpenOutputFileTest, PrefixesAndPromptAnswers) {
  struct Row {
    const char* what;
    const char* name;
    std::string input;
    int stopCode;  // -1: returns
    std::string opened;
    std::string console;
    std::string outTxt;  // out.txt afterwards
  } rows[] = {
      {"plus appends", "+out.txt", "", -1, "out.txt", "", "old\nnew\n"},
      {"bang overwrites", "!out.txt", "", -1, "out.txt", "", "new\n"},
      {"plus and bang append", "+!out.txt", "", -1, "out.txt", "", "old\nnew\n"},
      {"plus creates", "+fresh.txt", "", -1, "fresh.txt", "", "old\n"},
      {"new file, no prompt", "fresh.txt", "", -1, "fresh.txt", "", "old\n"},
      {"a appends", "out.txt", "a", -1, "out.txt", kExists + kAsk + "A\n", "old\nnew\n"},
      {"o overwrites", "out.txt", "o", -1, "out.txt", kExists + kAsk + "O\n", "new\n"},
      {"ignored keys, function key O", "out.txt", std::string("x\0Oa", 4), -1, "out.txt",
       kExists + kAsk + "A\n", "old\nnew\n"},
      {"r asks again while the new name exists", "out.txt", "rout.txt\nr\nother.txt\n", -1,
       "other.txt",
       kExists + kAsk + "R\n" + kNewName + kExists + kAsk + "R\n" + kNewName, "old\n"},
      {"q quits", "out.txt", "q", kestrum::ExitQuit, "", kExists + kAsk + "Q\n", "old\n"},
      {"input ends at the key", "out.txt", "", kestrum::HaltExitCode, "",
       kExists + kAsk + "\nNo answer: input ended, so the run stops here.\n", "old\n"},
      {"input ends at the name", "out.txt", "r\n", kestrum::HaltExitCode, "",
       kExists + kAsk + "R\n" + kNewName + "\nNo answer: input ended, so the run stops here.\n", "old\n"},
  };
  for (const Row& r : rows) {
    fs::remove("fresh.txt");
    fs::remove("other.txt");
    Put("out.txt", "old\n");
    CapturedConsole con(r.input);
    std::ofstream file;
    std::string opened;
    EXPECT_EQ(StopCode([&] { opened = OpenOutputFile(file, r.name); }), r.stopCode) << r.what;
    EXPECT_EQ(con.Output(), r.console) << r.what;
    if (r.stopCode < 0) {
      EXPECT_EQ(opened, r.opened) << r.what;
      ASSERT_TRUE(file.is_open()) << r.what;
      file << "new\n";
      file.close();
      if (r.opened != "out.txt") {
        EXPECT_EQ(Get(r.opened), "new\n") << r.what;
      }
    } else {
      EXPECT_FALSE(file.is_open()) << r.what;
    }
    EXPECT_EQ(Get("out.txt"), r.outTxt) << r.what;
  }
}

TEST_F(OpenOutputFileTest, UnwritableFileStops) {
  struct Row {
    const char* name;
    std::string console;
  } rows[] = {
      {"nodir/x.txt", "Run-time error: cannot create output file nodir/x.txt\n"},
      {"+nodir/x.txt", "Run-time error: cannot append to output file nodir/x.txt\n"},
  };
  for (const Row& r : rows) {
    CapturedConsole con;
    std::ofstream file;
    EXPECT_EQ(StopCode([&] { OpenOutputFile(file, r.name); }), 2) << r.name;
    EXPECT_EQ(con.Output(), r.console);
  }
}

using OpenForRewriteTest = InTempDir;

// A rewritten file holds the new text alone, under its old permissions; a
// symbolic link still leads to its target, which holds the new text; a file
// with a second name keeps sharing its contents with it; a new file is made.
TEST_F(OpenForRewriteTest, ReplacesContentsAndKeepsWhatTheFileIs) {
  Put("plain.txt", "an old report, longer than the new one\n");
  fs::permissions("plain.txt", fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read);
  Put("target.txt", "old target\n");
  fs::create_symlink("target.txt", "link.txt");
  Put("twice.txt", "old shared\n");
  fs::create_hard_link("twice.txt", "other-name.txt");
  for (const char* name : {"plain.txt", "link.txt", "twice.txt", "new.txt"}) {
    std::ofstream file;
    OpenForRewrite(file, name);
    ASSERT_TRUE(file.is_open()) << name;
    file << "new " << name << "\n";
  }
  EXPECT_EQ(Get("plain.txt"), "new plain.txt\n");
  EXPECT_EQ(fs::status("plain.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(Get("target.txt"), "new link.txt\n");
  EXPECT_EQ(Get("other-name.txt"), "new twice.txt\n");
  EXPECT_EQ(fs::hard_link_count("twice.txt"), 2u);
  EXPECT_EQ(Get("new.txt"), "new new.txt\n");
}
