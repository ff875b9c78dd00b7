#include "app/DataInput.hpp"

#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "app/RunSettings.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

DataSetRecord DataSet;

namespace {
// From this size an array gets its own mapping, whose pages the kernel
// zeroes when they are first touched. Under AddressSanitizer every array
// comes from calloc, whose blocks it checks.
#if defined(__SANITIZE_ADDRESS__)
#define KESTRUM_CHECKED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUM_CHECKED_HEAP 1
#endif
#endif
#ifdef KESTRUM_CHECKED_HEAP
constexpr std::size_t MappedArrayBytes = SIZE_MAX;
#else
constexpr std::size_t MappedArrayBytes = 64 * 1024;
#endif
}  // namespace

void* AllocateZeroed(std::size_t bytes) {
  void* p = nullptr;
  if (bytes >= MappedArrayBytes) {
    p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) p = nullptr;
  } else {
    p = std::calloc(bytes == 0 ? 1 : bytes, 1);
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FreeZeroed(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes >= MappedArrayBytes)
    ::munmap(p, bytes);
  else
    std::free(p);
}

void AllocateDataSet() {
  try {
    // Fresh arrays, all zeros.
    DataSet.Scores = ZeroedReals(MaxDataItems + 1);
    DataSet.Levels = ZeroedReals(MaxDataItems + 1);
    DataSet.BinEdges = ZeroedReals(MaxDataItems + 1);
  } catch (const std::bad_alloc&) {
    HaltWithMessage("Unable to allocate RAM: Structure too large or insufficient RAM.");
  }
  DataSet.ScoreCount = 0;
  DataSet.ObsCount = 0;
  DataSet.PctileCount = -1;
  DataSet.BinCount = -1;
  DataSet.EdgesGivenBins = -1;
  DataSet.EndOfData = false;
  DataSet.Inline = false;
  DataSet.DataFile.Close();
}

namespace {

// Removes blanks and tabs at both ends: data written by other programs often
// carry a trailing blank or tab.
void TrimWhiteSpace(std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(s.find_last_not_of(" \t") + 1);
  s.erase(0, a);
}

// The same for a view into the file's text.
std::string_view TrimmedWhiteSpace(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") + 1 - a);
}

// Inline data are read one item per line in every layout.
bool MultiLayout() {
  return (RunSettings.ColumnLayout || RunSettings.RptLayout) && !DataSet.Inline;
}

// Stops with a line that says where the fault is, then the message.
[[noreturn]] void HaltAtLine(const TextReader& file, const std::string& message) {
  Con().WriteLn("Error in " + file.Name() + " at line " + IntToStr(file.LastLineNumber()) +
                ":");
  HaltWithMessage(message);
}

[[noreturn]] void TooManyItems(const TextReader& file, int maxItems) {
  if (maxItems == MaxMoments)
    HaltAtLine(file, "MOMENTFIT takes at most " + IntToStr(MaxMoments) +
                         " moments (the mean, the variance, then the central moments of "
                         "order 3 and up); this data set has more. To fit a distribution to "
                         "scores, use MLEFIT.");
  HaltAtLine(file, "A data set may hold at most " + IntToStr(maxItems) +
                       " values; this one has more.");
}

[[noreturn]] void EndedEarly(const TextReader& file, int read, int wanted,
                             const std::string& what) {
  HaltWithMessage(file.Name() + " ended after " + IntToStr(read) + " of the " +
                  IntToStr(wanted) + " " + what + " that were asked for.");
}

// Next word of a data line; words are separated by blanks and tabs.
std::string_view NextWord(std::string_view& rest) {
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  std::size_t j = i;
  while (j < rest.size() && rest[j] != ' ' && rest[j] != '\t') ++j;
  std::string_view word = rest.substr(i, j - i);
  rest.remove_prefix(j);
  return word;
}

// Multi-data-set layouts: moves to the next line that holds data, passing
// "*" lines and the lead character in the RPT layout, and empty lines in both
// layouts. False when the file has no further data line.
bool SeekDataLine(TextReader& file) {
  for (;;) {
    SkipStarLines(file);
    if (file.Eof()) return false;
    if (!file.SeekLineEnd()) return true;
    file.SkipLine();
  }
}

// Reads the rest of the current data line as words.
std::string_view RestOfDataLine(TextReader& file) {
  std::string_view line;
  file.ReadLine(line);
  return line;
}

[[noreturn]] void NoDataLine(const TextReader& file) {
  HaltWithMessage("File " + file.Name() + " holds no data set.");
}

[[noreturn]] void UnreadableNumber(const TextReader& file, std::string_view word) {
  RunTimeInputError("could not read a number from " + file.Name() + " at line " +
                    IntToStr(file.LastLineNumber()) + ": " + std::string(word));
}

// Reads exactly n numbers from the current data line into a[first..first+n-1].
void ReadNumbersOfLine(TextReader& file, std::string_view rest, Real* a, int n,
                       const std::string& what) {
  for (int k = 0; k < n; ++k) {
    std::string_view word = NextWord(rest);
    if (word.empty())
      RunTimeInputError("line " + IntToStr(file.LastLineNumber()) + " of " + file.Name() +
                        " holds " + IntToStr(k) + " " + what + " where " + IntToStr(n) +
                        " were expected");
    Real v;
    if (!TryStrToReal(word, v)) UnreadableNumber(file, word);
    a[k] = v;
  }
}

// Column and RPT layouts: one line of scores. False when no data line is left.
bool ReadScoresLine(TextReader& file, int& count, int maxItems) {
  if (!SeekDataLine(file)) return false;
  const std::string_view line = RestOfDataLine(file);
  std::string_view rest = line;
  count = 0;
  for (;;) {
    std::string_view before = rest;
    std::string_view word = NextWord(rest);
    if (word.empty()) break;
    Real v;
    if (!TryStrToReal(word, v)) {
      // The rest of the line from the offending text on.
      std::size_t lead = 0;
      while (lead < before.size() && (before[lead] == ' ' || before[lead] == '\t')) ++lead;
      HaltAtLine(file, "RPT input file has illegal numerical value on line ending: " +
                           std::string(before.substr(lead)));
    }
    if (v == RunSettings.MissingValue) continue;
    if (count >= maxItems) TooManyItems(file, maxItems);
    DataSet.Scores[++count] = v;
  }
  return true;
}

bool ReadPercentilesLine(TextReader& file, int count) {
  if (!SeekDataLine(file)) return false;
  const std::string_view line = RestOfDataLine(file);
  ReadNumbersOfLine(file, line, &DataSet.Scores[1], count, "percentile values");
  return true;
}

bool ReadBinsLine(TextReader& file, int count) {
  if (!SeekDataLine(file)) return false;
  const std::string_view line = RestOfDataLine(file);
  std::string_view rest = line;
  if (RunSettings.BinsCarryTotal) {
    std::string_view word = NextWord(rest);
    int32_t total;
    if (word.empty() || !TryStrToInt(word, total))
      RunTimeInputError("could not read the total N from " + file.Name() + " at line " +
                        IntToStr(file.LastLineNumber()) + ": " + std::string(word));
    DataSet.ObsCount = total;
  }
  ReadNumbersOfLine(file, rest, &DataSet.Levels[1], count, "bin values");
  return true;
}

// Turns the observed bin counts into proportions and sets the total N.
void BinTotals(const TextReader& file, int count) {
  if (RunSettings.RptLayout && !DataSet.Inline) {
    // The line gives the total N and then the bins' proportions, which may
    // leave some mass above the last edge. Values adding up to more than 1
    // are counts (read as proportions, they would predict N times too many
    // in every bin) and become proportions of N; more than N, or a negative
    // value, cannot be fitted.
    Real sum = 0;
    for (int i = 1; i <= count; ++i) {
      if (!(DataSet.Levels[i] >= 0) || !std::isfinite(DataSet.Levels[i]))
        HaltAtLine(file, "The value " + ShortRealToStr(DataSet.Levels[i]) + " of bin " +
                             IntToStr(i) + " is not a proportion or a count.");
      sum += DataSet.Levels[i];
    }
    const int n = DataSet.ObsCount;
    if (n < 1)
      HaltAtLine(file, "The total N of the bins is " + IntToStr(n) + "; it must be at least 1.");
    if (sum <= 1 + 1e-3L) return;
    if (sum <= n + 0.5L) {
      for (int i = 1; i <= count; ++i) DataSet.Levels[i] /= n;
      return;
    }
    HaltAtLine(file, "The bins add up to " + ShortRealToStr(sum) +
                         ", more than 1 (proportions) and more than the total N of " +
                         IntToStr(n) + " (counts).");
  }
  Real total = 0;
  for (int i = 1; i <= count; ++i) total += DataSet.Levels[i];
  if (!(total > 0))
    HaltWithMessage("The observed counts of the bins read from " + file.Name() +
                    " do not add up to a positive total.");
  DataSet.ObsCount = static_cast<int>(std::llround(total));
  for (int i = 1; i <= count; ++i) DataSet.Levels[i] /= total;
}

void NeedMultiLayoutCounts(int fitKind, int count) {
  if (fitKind == PercentilesFitKind && count < 1)
    HaltWithMessage(
        "Percentile data in the column and RPT layouts need their levels from PCTILES "
        "before the fit command.");
  if (fitKind == ChiSquareFitKind && (count < 1 || count > DataSet.EdgesGivenBins))
    HaltWithMessage(
        "Bins data in the column and RPT layouts need their edges from BINEDGES before the "
        "fit command.");
}

}  // namespace

void SkipStarLines(TextReader& file) {
  if (!RunSettings.RptLayout) return;
  for (;;) {
    int c = file.ReadChar();
    if (c == '*') {
      file.SkipLine();
      continue;
    }
    if (c == '\n') continue;  // an empty line holds no data
    return;
  }
}

void OpenDataFile(TextReader& file, const std::string& name) {
  if (!file.Open(name)) HaltWithMessage("File " + name + " not found.");
  if (RunSettings.RptLayout) {
    SkipStarLines(file);
    file.SkipLine();
  }
}

void ReadScores(TextReader& file, int& count, int maxItems) {
  if (MultiLayout()) {
    if (!ReadScoresLine(file, count, maxItems)) NoDataLine(file);
    return;
  }
  int i = 0;
  std::string_view line;
  for (;;) {
    if (count >= 0 && i >= count) break;
    if (!file.ReadLine(line)) {
      if (count < 0) break;
      EndedEarly(file, i, count, "values");
    }
    line = TrimmedWhiteSpace(line);
    if (line.empty()) continue;
    Real v;
    if (!TryStrToReal(line, v))
      HaltAtLine(file, std::string(line) + " is not a legal numeric value.");
    if (v == RunSettings.MissingValue) continue;
    if (i >= maxItems) TooManyItems(file, maxItems);
    DataSet.Scores[++i] = v;
  }
  count = i;
}

void ReadPercentiles(TextReader& file, int& count) {
  if (MultiLayout()) {
    NeedMultiLayoutCounts(PercentilesFitKind, count);
    if (!ReadPercentilesLine(file, count)) NoDataLine(file);
    return;
  }
  int i = 0;
  std::string line;
  for (;;) {
    if (count >= 0 && i >= count) break;
    if (!file.ReadLine(line)) {
      if (count < 0) break;
      EndedEarly(file, i, count, "percentiles");
    }
    TrimWhiteSpace(line);
    if (line.empty()) continue;
    std::string_view rest = line;
    std::string_view levelWord = NextWord(rest);
    std::string_view valueWord = NextWord(rest);
    Real level, value;
    if (valueWord.empty() || !TryStrToReal(levelWord, level) || !TryStrToReal(valueWord, value))
      HaltAtLine(file, line +
                           " does not contain two legal numeric values for percentile & "
                           "observed.");
    // Levels typed in percent, or the two columns swapped, would give a
    // meaningless fit.
    if (!(level >= 0 && level <= 1))
      HaltAtLine(file, line + " has the percentile level " + std::string(levelWord) +
                           ", which is not a probability from 0 to 1 (the level comes first, "
                           "then the observed value).");
    if (i >= MaxDataItems) TooManyItems(file, MaxDataItems);
    ++i;
    DataSet.Levels[i] = level;
    DataSet.Scores[i] = value;
  }
  count = i;
}

void ReadBins(TextReader& file, int& count) {
  if (MultiLayout()) {
    NeedMultiLayoutCounts(ChiSquareFitKind, count);
    if (!ReadBinsLine(file, count)) NoDataLine(file);
    BinTotals(file, count);
    return;
  }
  int i = 0;
  std::string line;
  for (;;) {
    if (count >= 0 && i > count) break;
    if (!file.ReadLine(line)) {
      if (count < 0) break;
      EndedEarly(file, i > 0 ? i - 1 : 0, count, "bins");
    }
    TrimWhiteSpace(line);
    if (line.empty()) continue;
    std::string_view rest = line;
    std::string_view edgeWord = NextWord(rest);
    Real edge, observed = 0;
    bool ok = TryStrToReal(edgeWord, edge);
    if (ok && i >= 1) {
      std::string_view countWord = NextWord(rest);
      ok = !countWord.empty() && TryStrToReal(countWord, observed);
    }
    if (!ok)
      HaltAtLine(file,
                 line + " does not contain legal numeric values for HiBinEdge (& ObservedN).");
    if (i > MaxDataItems) TooManyItems(file, MaxDataItems);
    DataSet.BinEdges[i] = edge;
    if (i >= 1) DataSet.Levels[i] = observed;
    ++i;
  }
  count = i - 1;
  if (count < 0) count = 0;
  BinTotals(file, count);
}

void ReadDataSetOfFitKind(TextReader& file) {
  switch (RunSettings.FitKind) {
    case MomentsFitKind:
      ReadScores(file, DataSet.ScoreCount, MaxMoments);
      break;
    case LikelihoodFitKind:
      ReadScores(file, DataSet.ObsCount);
      break;
    case PercentilesFitKind:
      ReadPercentiles(file, DataSet.PctileCount);
      break;
    case ChiSquareFitKind:
      ReadBins(file, DataSet.BinCount);
      break;
    default:
      break;
  }
}

bool ReadNextDataSet() {
  TextReader& file = DataSet.DataFile;
  if (!MultiLayout() || DataSet.Inline || !file.IsOpen() || file.Eof()) {
    DataSet.EndOfData = true;
    return true;
  }
  bool read = false;
  switch (RunSettings.FitKind) {
    case MomentsFitKind:
      read = ReadScoresLine(file, DataSet.ScoreCount, MaxMoments);
      break;
    case LikelihoodFitKind:
      DataSet.ObsCount = -1;
      read = ReadScoresLine(file, DataSet.ObsCount, MaxDataItems);
      break;
    case PercentilesFitKind:
      NeedMultiLayoutCounts(PercentilesFitKind, DataSet.PctileCount);
      read = ReadPercentilesLine(file, DataSet.PctileCount);
      break;
    case ChiSquareFitKind:
      NeedMultiLayoutCounts(ChiSquareFitKind, DataSet.BinCount);
      read = ReadBinsLine(file, DataSet.BinCount);
      if (read) BinTotals(file, DataSet.BinCount);
      break;
    default:
      break;
  }
  if (!read) DataSet.EndOfData = true;
  return DataSet.EndOfData;
}

}  // namespace kestrum
