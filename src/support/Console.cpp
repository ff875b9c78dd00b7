#include "support/Console.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace kestrum {

void Console::Write(std::string_view text) {
  DoWrite(text);
  for (char c : text) {
    if (c == '\n' || c == '\r')
      column_ = 1;
    else
      ++column_;
  }
}

void Console::WriteLn(std::string_view text) {
  Write(text);
  Write("\n");
}

namespace {
Console* installed = nullptr;
}

Console& Con() {
  if (installed) return *installed;
  static StdConsole standard;
  return standard;
}

void SetConsole(Console* console) { installed = console; }

StdConsole::StdConsole()
    : outIsTerminal_(isatty(STDOUT_FILENO) != 0), inIsTerminal_(isatty(STDIN_FILENO) != 0) {}

StdConsole::~StdConsole() { std::fflush(stdout); }

void StdConsole::DoWrite(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void StdConsole::Flush() { std::fflush(stdout); }

bool StdConsole::ReadLine(std::string& line) {
  Flush();
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

int StdConsole::ReadKey() {
  Flush();
  if (pendingKey_ >= 0) {
    int k = pendingKey_;
    pendingKey_ = -1;
    return k;
  }
  if (!inIsTerminal_) {
    int c = std::fgetc(stdin);
    return c == EOF ? -1 : c;
  }
  // Raw mode for one key: no echo, no line buffering.
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char buf[8];
  ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (n <= 0) return -1;
  if (buf[0] == 27 && n > 1) {
    // An escape sequence (cursor or function key): report it as 0 and a code.
    pendingKey_ = n > 2 ? buf[2] : buf[1];
    return 0;
  }
  return buf[0];
}

void StdConsole::SetColor(TextColor color) {
  if (!outIsTerminal_) return;
  static const char* const codes[] = {"\x1b[0m",  "\x1b[31m", "\x1b[32m", "\x1b[33m",
                                      "\x1b[34m", "\x1b[35m", "\x1b[36m", "\x1b[37m"};
  DoWrite(codes[static_cast<int>(color)]);
}

bool CaptureConsole::ReadLine(std::string& line) {
  line.clear();
  if (pos_ >= input_.size()) return false;
  while (pos_ < input_.size() && input_[pos_] != '\n') line.push_back(input_[pos_++]);
  if (pos_ < input_.size()) ++pos_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

int CaptureConsole::ReadKey() {
  if (pos_ >= input_.size()) return -1;
  return static_cast<unsigned char>(input_[pos_++]);
}

}  // namespace kestrum
