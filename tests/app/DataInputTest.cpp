// The data readers in the plain, column and RPT layouts, called directly.
// Expected values are the numbers written into each fixture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "AppTestSupport.hpp"
#include "NearReal.hpp"
#include "TestSupport.hpp"
#include "app/DataInput.hpp"
#include "app/MainLoop.hpp"
#include "app/RunSettings.hpp"

namespace kestrum {
namespace {

using test::CapturedConsole;
using test::StopCode;

// The readers store values from index 1, so the copy starts one past the beginning and the
// expected lists can be written from zero. The arrays hold MaxDataItems + 1 elements, so n may run
// from 0 (an empty list) to MaxDataItems.
std::vector<Real> Scores(int n) {
  return std::vector<Real>(DataSet.Scores.begin() + 1, DataSet.Scores.begin() + 1 + n);
}

// One text for ReadScores with either the scores it must yield or the stop it must cause. The
// stopCode decides which half counts: at -1 the scores are compared, otherwise only the message
// is, and the scores stay an empty list.
struct ScoresCase {
  const char* name;
  const char* text;
  Real missing;
  int count;                  // given count; -1 reads to the end
  std::vector<Real> scores;   // expected scores when the read succeeds
  int stopCode;               // -1 when the read succeeds
  const char* message;        // expected console text of a stop
};

class PlainScores : public testing::TestWithParam<ScoresCase> {};

// The case by its name in test listings.
void PrintTo(const ScoresCase& c, std::ostream* os) { *os << c.name; }

// Runs one row of the table below. The count goes in as the number asked for, or -1, and comes
// back as the number of values kept, which is why it is copied out of the constant case first.
TEST_P(PlainScores, ReadsOrStops) {
  const ScoresCase& c = GetParam();
  CapturedConsole console;
  // RunSettings and DataSet are globals shared by the tests here, so the reset comes before the
  // case sets its own missing value.
  ResetApplication();
  RunSettings.MissingValue = c.missing;
  TextReader file;
  file.OpenText("scores.dat", c.text);
  int count = c.count;
  // StopCode turns a stop inside the lambda into a return value, with -1 meaning that the reader
  // returned normally, so a halt can be checked without ending the test program.
  const int code = StopCode([&] { ReadScores(file, count); });
  EXPECT_EQ(code, c.stopCode);
  if (c.stopCode < 0) {
    EXPECT_EQ(count, static_cast<int>(c.scores.size()));
    EXPECT_EQ(Scores(count), c.scores);
    EXPECT_EQ(console.Output(), "");
  } else {
    EXPECT_EQ(console.Output(), c.message);
  }
}

// Rows that are not about missing values use -1e9, which does not occur in their texts, so nothing
// is dropped by accident. In CountCountsOnlyKeptValues the missing value is -1 and two values are
// wanted: 1 is kept, -1 is dropped without counting, 2 completes the count and 3 is not among the
// scores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainScores,
    testing::Values(
        ScoresCase{"MissingAndEmptyLinesDropped", "10\n\n-1\n12\n", -1, -1, {10, 12}, -1, ""},
        ScoresCase{"CrLfLinesAreNumbers", "12\r\n13.5\r\n\r\n", -1e9L, -1, {12, 13.5L}, -1, ""},
        ScoresCase{"LeadingBlanksRemoved", "   7\n  -2e1\n", -1e9L, -1, {7, -20}, -1, ""},
        ScoresCase{"CountCountsOnlyKeptValues", "1\n-1\n2\n3\n", -1, 2, {1, 2}, -1, ""},
        // Data written by other programs often end a line with a blank or tab.
        ScoresCase{"TrailingWhiteSpaceAccepted", "5\n12 \n\t3\t\n", -1e9L, -1, {5, 12, 3}, -1, ""},
        ScoresCase{"TwoWordsAreNotANumber", "5\n12 13\n", -1e9L, -1, {}, kestrum::HaltExitCode,
                   "Error in scores.dat at line 2:\n12 13 is not a legal numeric value.\n"},
        ScoresCase{"WordIsNotANumber", "abc\n", -1e9L, -1, {}, kestrum::HaltExitCode,
                   "Error in scores.dat at line 1:\nabc is not a legal numeric value.\n"},
        ScoresCase{"FileEndsBeforeCount", "1\n2\n", -1e9L, 3, {}, kestrum::HaltExitCode,
                   "scores.dat ended after 2 of the 3 values that were asked for.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Data can stand inside a command file, with more commands after it. A given count must therefore
// leave the reader exactly behind the last value, so that the next ReadLine returns the command
// and not a line beyond it.
TEST(PlainScoresLimits, CountStopsBeforeLaterLines) {
  CapturedConsole console;
  ResetApplication();
  TextReader file;
  file.OpenText("p.rsp", "5\n6\nNEXT COMMAND\n");
  int count = 2;
  ReadScores(file, count);
  EXPECT_EQ(Scores(2), (std::vector<Real>{5, 6}));
  std::string rest;
  ASSERT_TRUE(file.ReadLine(rest));
  EXPECT_EQ(rest, "NEXT COMMAND");
}

// Checks both sides of the capacity limit: one value too many stops the run, and a full array is
// accepted.
TEST(PlainScoresLimits, MoreThanTheArraysHoldIsRefused) {
  CapturedConsole console;
  ResetApplication();
  std::string text;
  for (int i = 0; i <= MaxDataItems; ++i) text += "1\n";  // 6551 values
  TextReader file;
  file.OpenText("big.dat", text);
  int count = -1;
  EXPECT_EQ(StopCode([&] { ReadScores(file, count); }), kestrum::HaltExitCode);
  // The line named is that of the first value that no longer fits, here the 6551st, since each
  // line holds one value.
  EXPECT_EQ(console.Output(),
            "Error in big.dat at line 6551:\nA data set may hold at most 6550 values; this one "
            "has more.\n");
  // Exactly 6550 values fit.
  text.erase(0, 2);
  // The same reader is opened again on the shortened text; removing two characters took away one
  // "1\n" line. The count is set back to -1 because ReadScores writes to it.
  file.OpenText("big.dat", text);
  count = -1;
  ReadScores(file, count);
  EXPECT_EQ(count, MaxDataItems);
}

// A level and its observed value share one index, in Levels and Scores. The text mixes a carriage
// return, an empty line, leading blanks and a tab between the numbers, and still gives two pairs.
TEST(PlainPercentiles, LevelsAndValues) {
  CapturedConsole console;
  ResetApplication();
  TextReader file;
  file.OpenText("p.dat", ".5 100\r\n\n  .9\t130\n");
  int count = -1;
  ReadPercentiles(file, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(DataSet.Levels[1], 0.5L);
  EXPECT_EQ(DataSet.Scores[1], 100);
  EXPECT_EQ(DataSet.Levels[2], 0.9L);
  EXPECT_EQ(DataSet.Scores[2], 130);
}

// The three lines fail in different ways: the second number is absent, the second word is not a
// number, or the first is not.
TEST(PlainPercentiles, LineWithoutTwoNumbersStops) {
  for (const char* bad : {".5\n", ".5 x\n", "y 100\n"}) {
    CapturedConsole console;
    ResetApplication();
    TextReader file;
    // The two blanks put in front do not appear in the expected message, which shows that the line
    // is quoted without its leading blanks.
    file.OpenText("p.dat", std::string("  ") + bad);
    int count = -1;
    EXPECT_EQ(StopCode([&] { ReadPercentiles(file, count); }), kestrum::HaltExitCode) << bad;
    std::string line(bad);
    line.pop_back();
    EXPECT_EQ(console.Output(), "Error in p.dat at line 1:\n" + line +
                                    " does not contain two legal numeric values for "
                                    "percentile & observed.\n");
  }
}

TEST(PlainBins, EdgesCountsAndProportions) {
  CapturedConsole console;
  ResetApplication();
  TextReader file;
  file.OpenText("b.dat", "0 ignored\n10 3\n20 5\r\n30 2\n");
  int count = -1;
  ReadBins(file, count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(DataSet.BinEdges[0], 0);
  EXPECT_EQ(DataSet.BinEdges[1], 10);
  EXPECT_EQ(DataSet.BinEdges[2], 20);
  EXPECT_EQ(DataSet.BinEdges[3], 30);
  EXPECT_EQ(DataSet.ObsCount, 10);
  EXPECT_NEAR_REAL(DataSet.Levels[1], 0.3L, 1e-18L);
  EXPECT_NEAR_REAL(DataSet.Levels[2], 0.5L, 1e-18L);
  EXPECT_NEAR_REAL(DataSet.Levels[3], 0.2L, 1e-18L);
}

// A count of 2 means two bins, so three lines are consumed: the lower edge 0 and then two lines
// with 4 observations each, 8 in all. The following line must still be there for the next read.
TEST(PlainBins, GivenCountReadsCountPlusOneLines) {
  CapturedConsole console;
  ResetApplication();
  TextReader file;
  file.OpenText("p.rsp", "0\n1 4\n2 4\nEND\n");
  int count = 2;
  ReadBins(file, count);
  EXPECT_EQ(DataSet.ObsCount, 8);
  std::string rest;
  file.ReadLine(rest);
  EXPECT_EQ(rest, "END");
}

TEST(PlainBins, FaultsStopWithMessages) {
  struct Case {
    const char* text;
    int count;
    std::string message;
  };
  // The rows cover an illegal count, an absent count, counts with a zero total, which could not be
  // turned into proportions, and a file that is too short. In the last one the edge line is not
  // counted as a bin, so two lines give "1 of the 2 bins".
  const Case cases[] = {
      {"0\n10 x\n", -1,
       "Error in b.dat at line 2:\n10 x does not contain legal numeric values for HiBinEdge "
       "(& ObservedN).\n"},
      {"0\n10\n", -1,
       "Error in b.dat at line 2:\n10 does not contain legal numeric values for HiBinEdge "
       "(& ObservedN).\n"},
      {"0\n1 0\n2 0\n", -1,
       "The observed counts of the bins read from b.dat do not add up to a positive total.\n"},
      {"0\n1 3\n", 2, "b.dat ended after 1 of the 2 bins that were asked for.\n"},
  };
  for (const Case& c : cases) {
    CapturedConsole console;
    ResetApplication();
    TextReader file;
    file.OpenText("b.dat", c.text);
    int count = c.count;
    EXPECT_EQ(StopCode([&] { ReadBins(file, count); }), kestrum::HaltExitCode) << c.text;
    EXPECT_EQ(console.Output(), c.message) << c.text;
  }
}

// Multi-data-set layouts read from a real data file.
class MultiLayout : public testing::Test {
 protected:
  test::ScopedTempDir dir_;
  CapturedConsole console_;
  void SetUp() override { ResetApplication(); }
  // Opens the file into DataSet.DataFile and not a local reader, because ReadNextDataSet takes no
  // arguments and goes on from that shared reader.
  void Open(const std::string& text) {
    test::WriteFile("d.dat", text);
    OpenDataFile(DataSet.DataFile, "d.dat");
  }
};

// With 2 as the missing value the first line gives 1 and 3. The blank line after it is skipped and
// does not count as an empty data set. ReadNextDataSet returns false when it has read a data set
// and true when none is left.
TEST_F(MultiLayout, ColumnLinesAreDataSets) {
  RunSettings.ColumnLayout = true;
  RunSettings.SingleDataSet = false;
  RunSettings.FitKind = LikelihoodFitKind;
  RunSettings.MissingValue = 2;
  Open("1 2 3   \r\n\n4\t5 6\n   \n");
  // The count passed is the field of DataSet itself, so later calls of ReadNextDataSet update the
  // same number. The likelihood fit keeps it in ObsCount; the moments fit in the next test uses
  // ScoreCount.
  ReadScores(DataSet.DataFile, DataSet.ObsCount);
  EXPECT_EQ(Scores(DataSet.ObsCount), (std::vector<Real>{1, 3}));
  EXPECT_FALSE(ReadNextDataSet());
  EXPECT_EQ(Scores(DataSet.ObsCount), (std::vector<Real>{4, 5, 6}));
  EXPECT_TRUE(ReadNextDataSet());  // only blank lines remain
}

// Star lines are skipped both before the header and between data sets, and the numbers on the
// header line are not taken as scores.
TEST_F(MultiLayout, RptStarLinesHeaderAndLeadCharacter) {
  RunSettings.RptLayout = true;
  RunSettings.SingleDataSet = false;
  RunSettings.MissingValue = 0;
  RunSettings.FitKind = MomentsFitKind;
  Open("* first comment\n*second\nHEADER 1 2 3\nA1 0 2\n* between\n 7 8\n");
  ReadScores(DataSet.DataFile, DataSet.ScoreCount);
  // The lead character "A" is not data, and zeros are missing values.
  EXPECT_EQ(Scores(DataSet.ScoreCount), (std::vector<Real>{1, 2}));
  EXPECT_FALSE(ReadNextDataSet());
  EXPECT_EQ(Scores(DataSet.ScoreCount), (std::vector<Real>{7, 8}));
  EXPECT_TRUE(ReadNextDataSet());
}

// The first data set reads normally and the stop comes only when the second is asked for. The
// message quotes the line from the illegal word onward, so the 3 already read is left out.
TEST_F(MultiLayout, IllegalScoreNamesTheRestOfTheLine) {
  RunSettings.ColumnLayout = true;
  RunSettings.FitKind = LikelihoodFitKind;
  Open("1 2\n3 x4 5\n");
  ReadScores(DataSet.DataFile, DataSet.ObsCount);
  EXPECT_EQ(StopCode([] { ReadNextDataSet(); }), kestrum::HaltExitCode);
  EXPECT_EQ(console_.Output(),
            "Error in d.dat at line 2:\nRPT input file has illegal numerical value on line "
            "ending: x4 5\n");
}

// PctileCount fixes how many values a line must supply. A longer line is cut to that number, while
// a shorter one stops the run with code 2 and states both numbers.
TEST_F(MultiLayout, PercentileLinesNeedAllValues) {
  RunSettings.ColumnLayout = true;
  RunSettings.FitKind = PercentilesFitKind;
  DataSet.PctileCount = 2;
  Open("10 20 99\n30\n");
  ReadPercentiles(DataSet.DataFile, DataSet.PctileCount);
  EXPECT_EQ(Scores(2), (std::vector<Real>{10, 20}));  // the extra value is skipped
  EXPECT_EQ(StopCode([] { ReadNextDataSet(); }), 2);
  EXPECT_EQ(console_.Output(),
            "Run-time error: line 2 of d.dat holds 1 percentile values where 2 were "
            "expected\n");
}

// No PctileCount is set here, unlike in the test above, so the reader has no levels to pair the
// values with and must stop.
TEST_F(MultiLayout, PercentilesNeedTheirLevels) {
  RunSettings.ColumnLayout = true;
  RunSettings.FitKind = PercentilesFitKind;
  Open("10 20\n");
  EXPECT_EQ(StopCode([] { ReadPercentiles(DataSet.DataFile, DataSet.PctileCount); }), kestrum::HaltExitCode);
  EXPECT_EQ(console_.Output(),
            "Percentile data in the column and RPT layouts need their levels from PCTILES "
            "before the fit command.\n");
}

TEST_F(MultiLayout, RptBinsStartWithTheirTotal) {
  RunSettings.RptLayout = true;
  RunSettings.BinsCarryTotal = true;
  RunSettings.FitKind = ChiSquareFitKind;
  DataSet.BinCount = 2;
  DataSet.EdgesGivenBins = 2;
  Open("*c\nheader\n 50 0.25 0.75\n 40 0.5 0.5\n 3x 0.1 0.9\n");
  ReadBins(DataSet.DataFile, DataSet.BinCount);
  EXPECT_EQ(DataSet.ObsCount, 50);
  EXPECT_EQ(DataSet.Levels[1], 0.25L);  // used as read
  EXPECT_EQ(DataSet.Levels[2], 0.75L);
  EXPECT_FALSE(ReadNextDataSet());
  EXPECT_EQ(DataSet.ObsCount, 40);
  EXPECT_EQ(StopCode([] { ReadNextDataSet(); }), 2);
  EXPECT_EQ(console_.Output(), "Run-time error: could not read the total N from d.dat at line 5: 3x\n");
}

// An RPT bins line holds proportions (which may add up to less than 1);
// values adding up to more than 1 are counts and become proportions of its
// total N, and a line adding up to more than N (or holding a negative value,
// or a total below 1) stops the run naming the file and line.
TEST_F(MultiLayout, RptBinsCountsBecomeProportionsAndImpossibleLinesStop) {
  RunSettings.RptLayout = true;
  RunSettings.BinsCarryTotal = true;
  RunSettings.FitKind = ChiSquareFitKind;
  DataSet.BinCount = 3;
  DataSet.EdgesGivenBins = 3;
  // The first line adds up to 30, more than 1, so its values are counts and each becomes 10/30. In
  // the second, 4 of 8 gives 0.5.
  Open("*c\nheader\n 30 10 10 10\n 8 2 2 4\n");
  ReadBins(DataSet.DataFile, DataSet.BinCount);
  EXPECT_EQ(DataSet.ObsCount, 30);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(DataSet.Levels[i], 10.0L / 30) << i;
  EXPECT_FALSE(ReadNextDataSet());
  EXPECT_EQ(DataSet.ObsCount, 8);
  EXPECT_EQ(DataSet.Levels[3], 0.5L);

  struct Case {
    const char* line;
    const char* message;
  };
  // Each row breaks one rule only. The values 10, 10 and 11 exceed their total of 30. The values
  // 0.5, 0.75 and -0.25 add up to exactly 1, so the sum alone would not reveal the negative one.
  // In the last row the proportions are fine and only the total is too small.
  const Case cases[] = {
      {" 30 10 10 11", "The bins add up to 31, more than 1 (proportions) and more than the total "
                       "N of 30 (counts)."},
      {" 30 0.5 0.75 -0.25", "The value -0.25 of bin 3 is not a proportion or a count."},
      {" 0 0.5 0.25 0.25", "The total N of the bins is 0; it must be at least 1."},
  };
  for (const Case& c : cases) {
    // The fixture is shared by all rows of this loop, so the console text is cleared and the data
    // file closed before the next text is written and opened.
    console_.Clear();
    DataSet.DataFile.Close();
    Open(std::string("*c\nheader\n") + c.line + "\n");
    EXPECT_EQ(StopCode([] { ReadBins(DataSet.DataFile, DataSet.BinCount); }), HaltExitCode)
        << c.line;
    EXPECT_EQ(console_.Output(), std::string("Error in d.dat at line 3:\n") + c.message + "\n")
        << c.line;
  }
}

// Without a leading total, N is the sum of the counts on the line: 1 + 3 = 4, giving 1/4 and 3/4.
TEST_F(MultiLayout, ColumnBinsBecomeProportions) {
  RunSettings.ColumnLayout = true;
  RunSettings.FitKind = ChiSquareFitKind;
  DataSet.BinCount = 2;
  DataSet.EdgesGivenBins = 2;
  Open("1 3\n");
  ReadBins(DataSet.DataFile, DataSet.BinCount);
  EXPECT_EQ(DataSet.ObsCount, 4);
  EXPECT_EQ(DataSet.Levels[1], 0.25L);
  EXPECT_EQ(DataSet.Levels[2], 0.75L);
}

// A file that cannot be found stops at opening, but one with only blank lines opens normally and
// stops at the first read.
TEST_F(MultiLayout, MissingFileAndEmptyFile) {
  EXPECT_EQ(StopCode([] { OpenDataFile(DataSet.DataFile, "nothere.dat"); }), kestrum::HaltExitCode);
  EXPECT_EQ(console_.Output(), "File nothere.dat not found.\n");
  console_.Clear();
  RunSettings.ColumnLayout = true;
  RunSettings.FitKind = LikelihoodFitKind;
  Open("\n  \n");
  EXPECT_EQ(StopCode([] { ReadScores(DataSet.DataFile, DataSet.ObsCount); }), kestrum::HaltExitCode);
  EXPECT_EQ(console_.Output(), "File d.dat holds no data set.\n");
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

// A file read from disk: a carriage return belongs to a line end only before
// "\n" or at the end of the file; other carriage returns are text. Lines
// taken as copies and as views agree, with their numbers.
TEST(TextReaderFiles, LineEndsAndLineNumbers) {
  test::ScopedTempDir dir;
  // Of the two carriage returns before the first line feed only the last belongs to the line end,
  // so "a\rb\r" remains. The final "last\r" has no line feed and still loses its carriage return.
  test::WriteFile("lines.dat", "a\rb\r\r\n\n  c d\t\r\nlast\r");
  TextReader copies, views;
  ASSERT_TRUE(copies.Open("lines.dat"));
  ASSERT_TRUE(views.Open("lines.dat"));
  const std::vector<std::string> expected = {"a\rb\r", "", "  c d\t", "last"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    std::string line;
    std::string_view view;
    ASSERT_TRUE(copies.ReadLine(line));
    ASSERT_TRUE(views.ReadLine(view));
    EXPECT_EQ(line, expected[k]);
    EXPECT_EQ(view, expected[k]);
    EXPECT_EQ(views.LastLineNumber(), static_cast<int>(k) + 1);
  }
  // Starts non-empty to show that a failed ReadLine clears the string it was given.
  std::string none = "x";
  EXPECT_FALSE(copies.ReadLine(none));
  EXPECT_EQ(none, "");
  EXPECT_TRUE(views.Eof());
  // After four lines LineNumber is already 5, one ahead of LastLineNumber, which the loop saw end
  // at 4.
  EXPECT_EQ(views.LineNumber(), 5);
  // A file of many lines, a file that reports no size (read until its end),
  // a missing file and a directory.
  std::string big;
  for (int i = 0; i < 20000; ++i) big += std::to_string(i) + "\n";
  test::WriteFile("big.dat", big);
  ASSERT_TRUE(views.Open("big.dat"));
  std::string_view line;
  int lines = 0;
  while (views.ReadLine(line)) EXPECT_EQ(line, std::to_string(lines++));
  EXPECT_EQ(lines, 20000);
  // Linux reports size 0 for this file although it has content, so a reader that relied on the
  // size would find no lines.
  ASSERT_TRUE(views.Open("/proc/self/status"));
  ASSERT_TRUE(views.ReadLine(line));
  EXPECT_EQ(line.substr(0, 5), "Name:");
  EXPECT_FALSE(views.Open("absent.dat"));
  EXPECT_FALSE(views.Open("."));
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

// The reader's arrays are made afresh, all zeros, every time they are
// allocated, whatever the previous data set left in them.
TEST(DataSetArrays, AllocatedAgainTheyHoldZerosOnly) {
  // Each round ends by filling the arrays with 7.5, so the second and third rounds prove that
  // allocating again removes old values, even if the first one met fresh memory.
  for (int round = 0; round < 3; ++round) {
    AllocateDataSet();
    for (ZeroedReals* a : {&DataSet.Scores, &DataSet.Levels, &DataSet.BinEdges}) {
      // One element more than MaxDataItems, because values start at index 1; BinEdges uses index 0
      // for the lowest edge.
      ASSERT_EQ(a->size(), static_cast<std::size_t>(MaxDataItems) + 1);
      for (std::size_t i = 0; i < a->size(); ++i) ASSERT_EQ((*a)[i], 0) << i;
      for (Real& v : *a) v = 7.5L;
    }
  }
  // The last round left 7.5 everywhere, so the arrays are allocated once more to keep those values
  // from tests that run later.
  AllocateDataSet();
}

}  // namespace
}  // namespace kestrum
