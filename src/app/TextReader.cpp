#include "app/TextReader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrum {

bool TextReader::Open(const std::string& name) {
  Close();
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A directory opens too, but is no file to read.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // One read of the size the file has now, then more until the end, for a
  // file that grows while it is read or reports no size (a pipe).
  std::string contents;
  std::size_t used = 0;
  contents.resize(S_ISREG(info.st_mode) && info.st_size > 0
                      ? static_cast<std::size_t>(info.st_size) + 1
                      : std::size_t{65536});
  for (;;) {
    if (used == contents.size()) contents.resize(2 * contents.size());
    const ssize_t got = ::read(fd, contents.data() + used, contents.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  ::close(fd);
  contents.resize(used);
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
  std::string_view view;
  const bool read = ReadLine(view);
  line.assign(view);
  return read;
}

bool TextReader::ReadLine(std::string_view& line) {
  line = {};
  if (Eof()) return false;
  lastLine_ = line_;
  const std::size_t start = pos_;
  // The line ends at the next "\n" (a "\r" before it belongs to the line
  // end), or at the end of the file, where a last "\r" is a line end too.
  const void* found = std::memchr(text_.data() + start, '\n', text_.size() - start);
  std::size_t stop = text_.size();
  if (found != nullptr)
    stop = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
  const std::size_t next = found != nullptr ? stop + 1 : stop;
  if (stop > start && text_[stop - 1] == '\r') --stop;
  line = std::string_view(text_).substr(start, stop - start);
  pos_ = next;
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
