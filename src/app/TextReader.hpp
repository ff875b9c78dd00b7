// A text file opened for reading: parameters files and data files. The whole
// file is read into memory when it is opened; lines, single characters and
// blank-separated words are then taken from it in any mix, which is what the
// parameters files need (command lines, inline data lines and descriptor
// numbers follow each other in one file).
//
// A carriage return before a line end belongs to the line end, so files
// written on other systems read like files written here.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrum {

class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens and reads the file; false when it cannot be opened.
  bool Open(const std::string& name);
  // Uses the given text as the file's contents (tests and inline use).
  void OpenText(const std::string& name, std::string contents);
  void Close();
  bool IsOpen() const { return open_; }
  const std::string& Name() const { return name_; }

  // True when nothing is left to read.
  bool Eof() const { return pos_ >= text_.size(); }

  // Reads the rest of the current line without its line end. Returns false,
  // with an empty line, when the file is at its end.
  bool ReadLine(std::string& line);
  // The same, as a view of the file's text that holds until the file is
  // closed or opened again.
  bool ReadLine(std::string_view& line);
  // Skips the rest of the current line and its line end.
  void SkipLine();
  // Reads one character; a line end reads as '\n'. -1 at the end of the file.
  int ReadChar();
  // Skips blanks and tabs; true when the current line then has nothing left.
  bool SeekLineEnd();
  // Reads the next word of blanks- and tabs-separated text. With
  // crossLines, line ends count as blanks while the word is sought; without
  // it, an empty rest of the line gives false. False at the end of the file.
  bool ReadWord(std::string& word, bool crossLines);

  // Number of the line that the next read takes from (1-based); after
  // ReadLine, LastLineNumber is the number of the line it returned.
  int LineNumber() const { return line_; }
  int LastLineNumber() const { return lastLine_; }

 private:
  bool AtLineEnd() const;
  void PassLineEnd();

  std::string name_;
  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int lastLine_ = 0;
  bool open_ = false;
};

}  // namespace kestrum
