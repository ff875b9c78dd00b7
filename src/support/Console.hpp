// The console: every line the program writes to the user and every answer it
// reads goes through one Console object. The standard one talks to standard
// input and output; tests install a capturing one that records what is written
// and feeds prepared keys and lines.
#pragma once
#include <string>
#include <string_view>

namespace kestrum {

enum class TextColor { Default, Red, Green, Yellow, Blue, Magenta, Cyan, White };

class Console {
 public:
  virtual ~Console() = default;

  // Writes text; the cursor column follows what was written.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  virtual void Flush() = 0;

  // Reads one line without its line end (a carriage return before the line
  // end is dropped). Returns false when the input has ended. An empty line
  // right after a key is the line end that closed the key's answer (answers
  // piped from a file come one per line) and is skipped.
  bool ReadLine(std::string& line);

  // Reads one key without echo and without waiting for Enter. Returns its code
  // 0..255; a function or cursor key arrives as 0 followed by a second code.
  // Returns -1 when the input has ended.
  int ReadKey();

  // 1-based column where the next character will be written.
  int CursorColumn() const { return column_; }

  // A line held back until something else is written (or Settle is called):
  // it is then written on its own line first. A later Defer replaces it.
  void Defer(std::string line) { deferred_ = std::move(line); }
  // Writes the deferred line now, if there is one.
  void Settle();
  // Number of writes so far, the deferred line's not counted: equal counts
  // mean nothing was written in between.
  unsigned long WriteCount() const { return writes_; }
  // Tells console objects apart, even one made where another was.
  unsigned long Serial() const { return serial_; }

  // Sets the text colour; only a terminal receives colour codes.
  virtual void SetColor(TextColor color) = 0;

 protected:
  // Drops the deferred line and counts as a write.
  void StartAfresh() {
    deferred_.clear();
    ++writes_;
  }
  virtual void DoWrite(std::string_view text) = 0;
  virtual bool DoReadLine(std::string& line) = 0;
  virtual int DoReadKey() = 0;
  // True when a line typed in is echoed, so that its line end brings the
  // cursor back to column 1.
  virtual bool EchoesLines() const { return false; }

 private:
  void Emit(std::string_view text);

  int column_ = 1;
  bool keyLineOpen_ = false;  // a key was read and its line has not ended
  std::string deferred_;
  unsigned long writes_ = 0;
  unsigned long serial_ = NextSerial();
  static unsigned long NextSerial();
};

// The console in use: the calling thread's own one while a
// ScopedThreadConsole holds it, else the installed or the standard one.
Console& Con();
// Installs a console (tests); nullptr restores the standard one.
void SetConsole(Console* console);

// Gives the calling thread its own console for the scope's lifetime, so that
// work done on several threads writes each part apart and the parts can be
// written out in order. nullptr changes nothing.
class ScopedThreadConsole {
 public:
  explicit ScopedThreadConsole(Console* console);
  ~ScopedThreadConsole();
  ScopedThreadConsole(const ScopedThreadConsole&) = delete;
  ScopedThreadConsole& operator=(const ScopedThreadConsole&) = delete;

 private:
  Console* saved_;
  bool active_;
};

// Console on standard input and output.
class StdConsole final : public Console {
 public:
  StdConsole();
  ~StdConsole() override;
  void Flush() override;
  void SetColor(TextColor color) override;

 protected:
  void DoWrite(std::string_view text) override;
  bool DoReadLine(std::string& line) override;
  int DoReadKey() override;
  bool EchoesLines() const override { return inIsTerminal_ && outIsTerminal_; }

 private:
  bool outIsTerminal_;
  bool inIsTerminal_;
  std::string pendingKeys_;  // codes read from the terminal, not yet returned
};

// Console that records output and reads prepared input (tests).
class CaptureConsole final : public Console {
 public:
  explicit CaptureConsole(std::string input = {}) : input_(std::move(input)) {}
  void Flush() override {}
  void SetColor(TextColor) override {}

  // Everything written, the deferred line included.
  const std::string& Output() {
    Settle();
    return output_;
  }
  // Forgets what was written; a warning after it is not a repeat.
  void ClearOutput() {
    output_.clear();
    StartAfresh();
  }
  void AddInput(std::string_view more) { input_.append(more); }

 protected:
  void DoWrite(std::string_view text) override { output_.append(text); }
  bool DoReadLine(std::string& line) override;
  int DoReadKey() override;

 private:
  std::string output_;
  std::string input_;
  std::size_t pos_ = 0;
};

}  // namespace kestrum
