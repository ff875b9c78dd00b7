#include "app/TextReader.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kestrum {

bool TextReader::Open(const std::string& name) {
  Close();
  // A directory opens as a stream on this platform and then fails its first
  // read with an exception: it is no file to read.
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::string contents;
  try {
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;
  }
  if (in.bad()) return false;
  OpenText(name, std::move(contents));
  return true;
}

void TextReader::OpenText(const std::string& name, std::string contents) {
  name_ = name;
  text_ = std::move(contents);
  pos_ = 0;
  line_ = 1;
  lastLine_ = 0;
  open_ = true;
}

void TextReader::Close() {
  open_ = false;
  text_.clear();
  text_.shrink_to_fit();
  pos_ = 0;
  line_ = 1;
  lastLine_ = 0;
}

// A line end is "\n", or "\r" followed by "\n" or by the end of the file.
bool TextReader::AtLineEnd() const {
  if (pos_ >= text_.size()) return false;
  if (text_[pos_] == '\n') return true;
  return text_[pos_] == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] == '\n');
}

void TextReader::PassLineEnd() {
  if (text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  ++line_;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  if (Eof()) return false;
  lastLine_ = line_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !AtLineEnd()) ++pos_;
  line.assign(text_, start, pos_ - start);
  if (pos_ < text_.size())
    PassLineEnd();
  else
    ++line_;
  return true;
}

void TextReader::SkipLine() {
  std::string rest;
  ReadLine(rest);
}

int TextReader::ReadChar() {
  if (Eof()) return -1;
  if (AtLineEnd()) {
    PassLineEnd();
    return '\n';
  }
  return static_cast<unsigned char>(text_[pos_++]);
}

bool TextReader::SeekLineEnd() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t') && !AtLineEnd())
    ++pos_;
  return Eof() || AtLineEnd();
}

bool TextReader::ReadWord(std::string& word, bool crossLines) {
  word.clear();
  for (;;) {
    if (SeekLineEnd()) {
      if (Eof() || !crossLines) return false;
      PassLineEnd();
      continue;
    }
    break;
  }
  lastLine_ = line_;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && !AtLineEnd())
    ++pos_;
  word.assign(text_, start, pos_ - start);
  return true;
}

}  // namespace kestrum
