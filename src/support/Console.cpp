/*
 * Carries the program's text to and from the user. The public calls of Console keep the shared
 * bookkeeping (cursor column, deferred line, write count, open key line) and hand the raw transfer
 * to the virtual Do functions of the object in use. Con picks that object: the thread's own
 * console first, then the installed one, then a standard one built on first use.
 */
#include "support/Console.hpp"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace kestrum {

void Console::Emit(std::string_view text) {
  DoWrite(text);
  for (char c : text) {
    if (c == '\n' || c == '\r')
      column_ = 1;
    else
      ++column_;
  }
}

unsigned long Console::NextSerial() {
  static std::atomic<unsigned long> next{0};
  return ++next;
}

void Console::Settle() {
  if (deferred_.empty()) return;
  const std::string line = std::move(deferred_);
  deferred_.clear();
  // Text left in mid-line is ended first, so that the deferred line stands alone. Emit is used
  // because Write would call Settle again and raise the write count.
  if (column_ != 1) Emit("\n");
  Emit(line);
  Emit("\n");
}

void Console::Write(std::string_view text) {
  Settle();
  ++writes_;
  Emit(text);
}

void Console::WriteLn(std::string_view text) {
  Write(text);
  Write("\n");
}

bool Console::ReadLine(std::string& line) {
  const bool afterKey = keyLineOpen_;
  keyLineOpen_ = false;
  bool ok = DoReadLine(line);
  // With the piped input "y\nname\n", ReadKey takes the y and the first read here returns the
  // empty rest of its line; this second read gets "name". Only one empty line is skipped.
  if (ok && afterKey && line.empty()) ok = DoReadLine(line);
  if (EchoesLines()) column_ = 1;
  return ok;
}

int Console::ReadKey() {
  const int k = DoReadKey();
  if (k == '\n')
    keyLineOpen_ = false;
  else if (k >= 0)
    keyLineOpen_ = true;
  return k;
}

namespace {
Console* installed = nullptr;
thread_local constinit Console* threadConsole = nullptr;
}  // namespace

Console& Con() {
  if (threadConsole) return *threadConsole;
  if (installed) return *installed;
  static StdConsole standard;
  return standard;
}

void SetConsole(Console* console) { installed = console; }

// saved_ keeps the previous console so that nested scopes unwind, which requires destruction on
// the same thread in reverse order.
ScopedThreadConsole::ScopedThreadConsole(Console* console)
    : saved_(threadConsole), active_(console != nullptr) {
  if (active_) threadConsole = console;
}

ScopedThreadConsole::~ScopedThreadConsole() {
  if (active_) threadConsole = saved_;
}

StdConsole::StdConsole()
    : outIsTerminal_(isatty(STDOUT_FILENO) != 0), inIsTerminal_(isatty(STDIN_FILENO) != 0) {}

StdConsole::~StdConsole() {
  // Must happen here: once the base destructor runs, the DoWrite override is gone.
  Settle();
  std::fflush(stdout);
}

void StdConsole::DoWrite(std::string_view text) {
  if (text.empty()) return;  // an empty view may carry a null pointer, which fwrite rejects
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void StdConsole::Flush() { std::fflush(stdout); }

bool StdConsole::DoReadLine(std::string& line) {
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

int StdConsole::DoReadKey() {
  Flush();
  if (!pendingKeys_.empty()) {
    const int k = static_cast<unsigned char>(pendingKeys_.front());
    pendingKeys_.erase(0, 1);
    return k;
  }
  termios saved{};
  if (!inIsTerminal_ || tcgetattr(STDIN_FILENO, &saved) != 0) {
    // A file or pipe: the keys are its bytes, one at a time.
    const int c = std::fgetc(stdin);
    return c == EOF ? -1 : c;
  }
  // Raw mode for one key: no echo, no line buffering.
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char buf[16];
  ssize_t n;
  do {
    n = read(STDIN_FILENO, buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (n <= 0) return -1;
  // The cursor-up bytes 27, '[', 'A' return 0 now and 65 on the next call. A lone Esc has n == 1
  // and is returned as 27.
  if (buf[0] == 27 && n > 1) {
    // An escape sequence (cursor or function key): report it as 0 and a code.
    pendingKeys_.push_back(static_cast<char>(n > 2 ? buf[2] : buf[1]));
    return 0;
  }
  // Several keys at once (typed ahead or pasted): keep the others in order.
  pendingKeys_.assign(reinterpret_cast<const char*>(buf) + 1, static_cast<std::size_t>(n - 1));
  return buf[0];
}

void StdConsole::SetColor(TextColor color) {
  if (!outIsTerminal_) return;
  static const char* const codes[] = {"\x1b[0m",  "\x1b[31m", "\x1b[32m", "\x1b[33m",
                                      "\x1b[34m", "\x1b[35m", "\x1b[36m", "\x1b[37m"};
  // DoWrite bypasses Emit, so the escape bytes do not move the column. The table must follow the
  // order of TextColor.
  DoWrite(codes[static_cast<int>(color)]);
}

bool CaptureConsole::DoReadLine(std::string& line) {
  line.clear();
  if (pos_ >= input_.size()) return false;
  while (pos_ < input_.size() && input_[pos_] != '\n') line.push_back(input_[pos_++]);
  // Steps over the newline; a last line without one still counts as read.
  if (pos_ < input_.size()) ++pos_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

int CaptureConsole::DoReadKey() {
  if (pos_ >= input_.size()) return -1;
  return static_cast<unsigned char>(input_[pos_++]);
}

}  // namespace kestrum
