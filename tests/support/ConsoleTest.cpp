// The console layer: cursor column, prepared input, and the standard console
// on a file, a pipe-like input and a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/Console.hpp"

using namespace kestrum;
namespace fs = std::filesystem;

TEST(CaptureConsole, CursorColumnFollowsOutput) {
  CaptureConsole con;
  EXPECT_EQ(con.CursorColumn(), 1);
  con.Write("abc");
  EXPECT_EQ(con.CursorColumn(), 4);
  con.WriteLn();
  EXPECT_EQ(con.CursorColumn(), 1);
  con.Write("x\nyz");
  EXPECT_EQ(con.CursorColumn(), 3);
  con.SetColor(TextColor::Red);
  EXPECT_EQ(con.CursorColumn(), 3);
  EXPECT_EQ(con.Output(), "abc\nx\nyz");
}

TEST(CaptureConsole, LinesAndKeys) {
  CaptureConsole con("one\r\n\nr\nname\nqlast");
  std::string line;
  EXPECT_TRUE(con.ReadLine(line));
  EXPECT_EQ(line, "one");  // carriage return dropped
  EXPECT_TRUE(con.ReadLine(line));
  EXPECT_EQ(line, "");  // an empty line is a line
  EXPECT_EQ(con.ReadKey(), 'r');
  EXPECT_TRUE(con.ReadLine(line));
  EXPECT_EQ(line, "name");  // the key's own line end is skipped
  EXPECT_EQ(con.ReadKey(), 'q');
  EXPECT_TRUE(con.ReadLine(line));
  EXPECT_EQ(line, "last");  // a key typed without Enter, then the line
  EXPECT_FALSE(con.ReadLine(line));
  EXPECT_EQ(con.ReadKey(), -1);
}

namespace {

// Points a standard descriptor at another file for the life of the object.
class Redirect {
 public:
  Redirect(int fd, int to) : fd_(fd), saved_(dup(fd)) {
    std::fflush(nullptr);
    dup2(to, fd_);
  }
  ~Redirect() {
    std::fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
    clearerr(stdin);
  }

 private:
  int fd_, saved_;
};

fs::path TempName(const char* what) {
  return fs::temp_directory_path() /
         (std::string("kestrum-console-") + what + "-" + std::to_string(getpid()));
}

}  // namespace

// Input from a file: keys are its bytes one at a time; output to a file gets
// no colour codes.
TEST(StdConsole, FilesAreReadByteByByteAndGetNoColours) {
  const fs::path inPath = TempName("in"), outPath = TempName("out");
  std::ofstream(inPath, std::ios::binary) << "ab\r\nname\n";
  std::string line, after;
  int k1, k2, k3, k4;
  bool more;
  {
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Redirect rin(STDIN_FILENO, in), rout(STDOUT_FILENO, out);
    close(in);
    close(out);
    StdConsole con;
    con.SetColor(TextColor::Green);
    con.Write("shown");
    con.SetColor(TextColor::Default);
    k1 = con.ReadKey();
    k2 = con.ReadKey();
    k3 = con.ReadKey();  // the carriage return is a key of its own
    con.ReadLine(line);  // skips the rest of the key's line
    more = con.ReadLine(after);
    k4 = con.ReadKey();
    con.Flush();
  }
  EXPECT_EQ(k1, 'a');
  EXPECT_EQ(k2, 'b');
  EXPECT_EQ(k3, '\r');
  EXPECT_EQ(line, "name");
  EXPECT_FALSE(more);
  EXPECT_EQ(k4, -1);
  std::ifstream result(outPath, std::ios::binary);
  std::stringstream text;
  text << result.rdbuf();
  EXPECT_EQ(text.str(), "shown");
  fs::remove(inPath);
  fs::remove(outPath);
}

// Input from a terminal: a key is taken without Enter and without echo, a
// cursor key arrives as 0 and a code, and the terminal's modes come back.
TEST(StdConsole, TerminalKeysAreRawAndUnechoed) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
    GTEST_SKIP() << "no pseudo-terminal available";
  // Types the keys as soon as the console has the terminal in its key mode.
  auto typeWhenRaw = [slave, master](std::string keys) {
    return std::thread([slave, master, keys] {
      termios t{};
      // Gives up waiting after two seconds, so a console that never leaves
      // echo on fails the test instead of hanging it.
      for (int ms = 0; ms < 2000 && tcgetattr(slave, &t) == 0 && (t.c_lflag & ECHO); ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      (void)!write(master, keys.data(), keys.size());
    });
  };
  int keys[4];
  termios restored{};
  bool echoed;
  {
    Redirect rin(STDIN_FILENO, slave);
    StdConsole con;
    std::thread t1 = typeWhenRaw("\x1b[A");
    keys[0] = con.ReadKey();
    t1.join();
    keys[1] = keys[0] == 0 ? con.ReadKey() : -2;  // no second code to wait for
    tcgetattr(slave, &restored);
    pollfd p{master, POLLIN, 0};
    echoed = poll(&p, 1, 50) != 0;
    // Two keys in one burst: the second is kept for the next call. The "c"
    // typed afterwards makes a console that lost it fail instead of wait.
    std::thread t2 = typeWhenRaw("ab");
    keys[2] = con.ReadKey();
    t2.join();
    (void)!write(master, "c", 1);
    keys[3] = con.ReadKey();
  }
  EXPECT_EQ(keys[0], 0);
  EXPECT_EQ(keys[1], 'A');
  EXPECT_TRUE(restored.c_lflag & ICANON);
  EXPECT_TRUE(restored.c_lflag & ECHO);
  EXPECT_FALSE(echoed);
  EXPECT_EQ(keys[2], 'a');
  EXPECT_EQ(keys[3], 'b');
  close(slave);
  close(master);
}
