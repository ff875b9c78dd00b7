// The command layer: line preparation, matching, every command's effect and
// failure message, labels, END, the argument walk and the base-name rules.
// Expected values are the ones the command lines of each case ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "TestSupport.hpp"
#include "app/Commands.hpp"
#include "app/DataInput.hpp"
#include "app/RunSettings.hpp"
#include "app/UnitSettings.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"
#include "numerics/FuncObj.hpp"

namespace kestrum {
namespace {

using test::ScopedTempDir;
using test::Walk;
using test::WriteFile;

// Pins down the form in which the other commands see their line: the comment and the outer blanks
// and tabs are gone, blanks between words stay as typed, and a line of one word has an empty
// argument.
TEST(PrepareCommandLine, KeywordUpperCasedArgumentIsLastWord) {
  struct Case {
    const char* raw;
    const char* line;
    const char* argument;
  };
  // Only the first word is upper-cased. "go TO LABEL" therefore becomes "GO TO LABEL", but "go to
  // LABEL" becomes "GO to LABEL", which the command matching does not recognise as a jump (see
  // UnrecognisedLine below).
  const Case cases[] = {
      {"outfile Results", "OUTFILE Results", "Results"},
      {"\tNDISTS  3 * three of them", "NDISTS  3", "3"},
      {"TITLE ", "TITLE", ""},
      {"OUTFILE my results", "OUTFILE my results", "results"},
      {"go TO LABEL", "GO TO LABEL", "LABEL"},
      {"go to LABEL", "GO to LABEL", "LABEL"},
      {"END * done", "END", ""},
      {"   ", "", ""},
      {"* note", "", ""},
      {"", "", ""},
  };
  // The raw line labels both expectations, since one test body runs through the whole table.
  for (const Case& c : cases) {
    PreparedLine p = PrepareCommandLine(c.raw);
    EXPECT_EQ(p.line, c.line) << c.raw;
    EXPECT_EQ(p.argument, c.argument) << c.raw;
  }
}

// A parameters file run.rsp walked as "@run"; then a check of the state.
struct EffectCase {
  // Becomes the last part of the test's name, so it must be unique in the table and consist of
  // letters, digits and underscores.
  const char* name;
  // The whole contents of run.rsp, with \n between the commands; their order matters where one
  // command overrides another.
  const char* file;
  // Runs after the walk has returned and reads the global state it left behind, so it takes no
  // arguments.
  std::function<void()> check;
};

// Carries no state of its own: each test gets one EffectCase through GetParam, and the application
// is reset inside Walk.
class CommandEffects : public testing::TestWithParam<EffectCase> {};

// The case by its name in test listings.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

TEST_P(CommandEffects, SetWhatTheyName) {
  // Must come first: the two files below are written by relative name and would otherwise land in
  // the directory the tests were started from.
  ScopedTempDir dir;
  WriteFile("run.rsp", GetParam().file);
  // For the cases that name a data file: three lines of one number each, which is three scores in
  // the plain layout but a single data set of one score in the column layout.
  WriteFile("data.dat", "1\n2\n3\n");
  // One Enter is supplied as keyboard input.
  test::WalkResult r = Walk({"@run"}, "\n");
  // The check is only meaningful after a walk that ended normally, which is code -1, so a stop
  // ends the test here and shows the console text.
  ASSERT_EQ(r.code, -1) << r.console;
  GetParam().check();
}

// Each entry is a name, the parameters file and the check. What a file does not set keeps the
// value ResetApplication gave it, so a check may also rely on defaults, as the ones that expect
// false do for switches the file never mentions.
const EffectCase kEffects[] = {
    {"OutfileKeepsArgumentCase", "outfile Results\n",
     [] {
       // The keyword is matched in any case, but the argument keeps its own. Naming a base also
       // switches off its automatic choice.
       EXPECT_EQ(RunSettings.OutputBaseName, "Results");
       EXPECT_FALSE(RunSettings.BaseNameAutomatic);
     }},
    {"OutfileTakesTheLastWord", "OUTFILE my results\n",
     [] { EXPECT_EQ(RunSettings.OutputBaseName, "results"); }},
    {"AppendNameAppends", "APPENDNAME _x\nAPPENDOUTFILE Y\n",
     [] { EXPECT_EQ(RunSettings.OutputBaseName, "run_xY"); }},
    {"TitleIsTheRestOfTheLine", "TITLE  Two  blanks kept\n",
     [] { EXPECT_EQ(RunSettings.Title, " Two  blanks kept"); }},
    {"CommentMarkerChanges", "COMMENT //\nMISSINGVALUE -1 // code\n",
     [] {
       // The new marker applies from the next line on: " // code" is cut off there before -1 is
       // converted.
       EXPECT_EQ(RunSettings.CommentMarker, "//");
       EXPECT_EQ(RunSettings.MissingValue, -1);
     }},
    {"EmptyCommentSwitchesRemovalOff", "COMMENT\nTITLE a * b\n",
     [] { EXPECT_EQ(RunSettings.Title, "a * b"); }},
    {"RptAfterMissingValueSetsZero", "MISSINGVALUE 9\nRPTFORMAT\n",
     [] {
       // RPTFORMAT comes second and overwrites the 9 with 0. The next case gives the two commands
       // in the opposite order and keeps the 9, so the later command wins.
       EXPECT_EQ(RunSettings.MissingValue, 0);
       EXPECT_TRUE(RunSettings.RptLayout);
       // This sets the RPT layout apart from the column layout, which leaves BinsCarryTotal false;
       // both turn SingleDataSet off.
       EXPECT_TRUE(RunSettings.BinsCarryTotal);
       EXPECT_FALSE(RunSettings.SingleDataSet);
     }},
    {"MissingValueAfterRpt", "RPTFORMAT\nMISSINGVALUE 9\n",
     [] { EXPECT_EQ(RunSettings.MissingValue, 9); }},
    {"ColumnFormat", "COLUMNFORMAT\n",
     [] {
       EXPECT_TRUE(RunSettings.ColumnLayout);
       EXPECT_FALSE(RunSettings.SingleDataSet);
       EXPECT_FALSE(RunSettings.BinsCarryTotal);
     }},
    {"BinEdges", "BINEDGES 0 10  20 30\n",
     [] {
       // Four edges bound three bins. BinEdges counts from 0, with the bottom of the first bin at
       // 0 and the top of bin i at i; the double blank in the command yields no extra edge.
       EXPECT_EQ(DataSet.BinCount, 3);
       EXPECT_EQ(DataSet.BinEdges[0], 0);
       EXPECT_EQ(DataSet.BinEdges[1], 10);
       EXPECT_EQ(DataSet.BinEdges[2], 20);
       EXPECT_EQ(DataSet.BinEdges[3], 30);
     }},
    {"Percentiles", "PCTILES .1 .5 .9\n",
     [] {
       // Levels counts from 1, unlike BinEdges, so .1 is at 1 and .9 at 3.
       EXPECT_EQ(DataSet.PctileCount, 3);
       // The L suffix matters here and below: 0.1 has no exact binary form, so a level converted
       // in double precision would differ from the long double literal and fail the exact
       // comparison.
       EXPECT_EQ(DataSet.Levels[1], 0.1L);
       EXPECT_EQ(DataSet.Levels[3], 0.9L);
     }},
    {"PercentilesLongForm", "PERCENTILES .25\n", [] { EXPECT_EQ(DataSet.PctileCount, 1); }},
    {"FormatWidthsAndDecimals",
     "COUNTWID 12\nCOUNTDP 1\nSCOREWID 9\nSCOREDP 2\nPARMWID 7\nPARMDP 5\nERRORWID 11\n"
     "ERRORDP 6\nPROBWID 8\nPROBDP 4\n",
     [] {
       // The ten commands are given ten different numbers, so a value stored in the wrong field
       // shows up.
       const RunSettingsRecord& s = RunSettings;
       EXPECT_EQ(s.CountWid, 12);
       EXPECT_EQ(s.CountDP, 1);
       EXPECT_EQ(s.ScoreWid, 9);
       EXPECT_EQ(s.ScoreDP, 2);
       EXPECT_EQ(s.ParmWid, 7);
       EXPECT_EQ(s.ParmDP, 5);
       EXPECT_EQ(s.ErrorWid, 11);
       EXPECT_EQ(s.ErrorDP, 6);
       EXPECT_EQ(s.ProbWid, 8);
       EXPECT_EQ(s.ProbDP, 4);
     }},
    {"OutputSwitches", "NOTEXTOUTPUT\nTABOUTPUT\nAPPENDFILE\nhtmloutput\n",
     [] {
       // The switches are independent of each other: text output goes off while tab and HTML
       // output go on, and the lower-case htmloutput works like the others.
       EXPECT_TRUE(RunSettings.HtmlOutput);
       EXPECT_FALSE(RunSettings.TextOutput);
       EXPECT_TRUE(RunSettings.TabOutput);
       EXPECT_TRUE(RunSettings.AppendToOutput);
     }},
    {"OverwriteCancelsAppend", "APPENDFILE\nOVERWRITE\nNOTABOUTPUT\nTEXTOUTPUT\nHTMLOUTPUT\nNOHTMLOUTPUT\n",
     [] {
       // HTMLOUTPUT was given first and NOHTMLOUTPUT after it, as APPENDFILE was before OVERWRITE;
       // in both pairs the later line decides.
       EXPECT_FALSE(RunSettings.HtmlOutput);
       EXPECT_FALSE(RunSettings.AppendToOutput);
       EXPECT_TRUE(RunSettings.TextOutput);
       EXPECT_FALSE(RunSettings.TabOutput);
     }},
    {"GoodnessOfFitBins", "CHISQUAREGOFNBINS 7\nCHISQUAREGOFBINSEQUALINX\n",
     [] {
       // The count goes into the same DataSet.BinCount that BINEDGES fills, here without any edges
       // being given.
       EXPECT_EQ(DataSet.BinCount, 7);
       EXPECT_FALSE(RunSettings.GofBinsEqualInP);
     }},
    {"SeedCommandsInAnyCase",
     "seed start Start.Sd\nSeed Save Start Begin.Sd\nSEED SAVE END End.Sd\nSAVEEVERYSEED\n",
     [] {
       // All words of the command are matched in any case, while the file name keeps the case it
       // was typed in.
       EXPECT_EQ(RunSettings.SeedStartFile, "Start.Sd");
       EXPECT_EQ(RunSettings.SeedSaveStartFile, "Begin.Sd");
       EXPECT_EQ(RunSettings.SeedSaveEndFile, "End.Sd");
       EXPECT_TRUE(RunSettings.SaveEverySeed);
     }},
    {"PrecisionAndSearchSettings",
     "INTEGRALPRECISION 1e-9\nINVERSEPRECISIONP 1e-6\nINVERSEPRECISIONX 0.01\n"
     "MINSTEPSIZE 1e-7\nSIMPLEXSTARTINGSTEP 0.5\nSIMPLEXMAXITERATION 300\nNOWARNINGS\n",
     [] {
       // Compared exactly with long double literals, so the text has to be converted at full Real
       // precision.
       EXPECT_EQ(RunSettings.IntegralPrecision, 1e-9L);
       EXPECT_EQ(RunSettings.InversePrecisionP, 1e-6L);
       EXPECT_EQ(RunSettings.InversePrecisionX, 0.01L);
       EXPECT_EQ(RunSettings.MinStepSize, 1e-7L);
       EXPECT_EQ(RunSettings.SimplexStartingStep, 0.5L);
       EXPECT_EQ(RunSettings.SimplexMaxIteration, 300);
       // NoWarnings belongs to the thread, so this holds because Walk runs the commands on the
       // test's own thread.
       EXPECT_TRUE(NoWarnings);
     }},
    {"DistributionLines",
     "NDISTS 3\n  Normal(0,1)  RF * fixed sigma\nGamma(2,3)\t\tRR\t\n\tExponential(1)\tR\n"
     "TITLE after\n",
     [] {
       // Entries is read only if three lines were stored; ASSERT_EQ leaves just this lambda, which
       // is the last step of the test.
       ASSERT_EQ(DistributionList.Count, 3);
       // Entries counts from 1. The line "  Normal(0,1)  RF * fixed sigma" loses its indent and
       // its comment, and is then split into the specification and the control text.
       EXPECT_EQ(DistributionList.Entries[1].Spec, "Normal(0,1)");
       EXPECT_EQ(DistributionList.Entries[1].FitControlText, "RF");
       // Tabs separate the two parts just as blanks do, and the tab after RR does not become part
       // of the text.
       EXPECT_EQ(DistributionList.Entries[2].Spec, "Gamma(2,3)");
       EXPECT_EQ(DistributionList.Entries[2].FitControlText, "RR");
       // A tab-indented line holds its specification after the tab.
       EXPECT_EQ(DistributionList.Entries[3].Spec, "Exponential(1)");
       EXPECT_EQ(DistributionList.Entries[3].FitControlText, "R");
       // After exactly three lines NDISTS is done, and the next line is read as a command again.
       EXPECT_EQ(RunSettings.Title, "after");
     }},
    {"InlineScoresThenCommands", "MLEFIT 3\n1\n\n2\n3\nTITLE next\n",
     [] {
       // The empty line between 1 and 2 is passed over and does not count as one of the three
       // scores; otherwise the third would be missing and "3" would be left over as a command.
       EXPECT_EQ(RunSettings.FitKind, LikelihoodFitKind);
       EXPECT_EQ(DataSet.ObsCount, 3);
       EXPECT_EQ(DataSet.Scores[3], 3);
       EXPECT_EQ(RunSettings.Title, "next");
     }},
    {"InlineMomentsWholeNumberAsReal", "MOMENTFIT 2.0\n100\n225\n",
     [] {
       // "2.0" is accepted as the count 2, because its value is whole; 2.5 is refused in
       // CommandFailures.
       EXPECT_EQ(RunSettings.FitKind, MomentsFitKind);
       EXPECT_EQ(DataSet.ScoreCount, 2);
       EXPECT_EQ(DataSet.Scores[2], 225);
     }},
    {"InlineBins", "CHISQFIT 2\n0\n1 5\n2 15\n",
     [] {
       // The first line, 0, is the bottom edge alone; each further line is the top edge of a bin
       // and its count.
       EXPECT_EQ(RunSettings.FitKind, ChiSquareFitKind);
       EXPECT_EQ(DataSet.BinCount, 2);
       // The sum of the bin counts, 5 + 15. Levels holds each bin's share of it, so the first is 5
       // / 20 = 0.25.
       EXPECT_EQ(DataSet.ObsCount, 20);
       EXPECT_EQ(DataSet.Levels[1], 0.25L);
     }},
    // Inline data are one item per line in the column and RPT layouts too:
    // no lead character is eaten and the later lines are not commands.
    {"InlineMomentsUnderColumnLayout", "COLUMNFORMAT\nMOMENTFIT 2\n100\n225\nTITLE next\n",
     [] {
       // Both values survive whole: eating a lead character would turn 100 into 00 and 225 into
       // 25.
       EXPECT_EQ(DataSet.ScoreCount, 2);
       EXPECT_EQ(DataSet.Scores[1], 100);
       EXPECT_EQ(DataSet.Scores[2], 225);
       EXPECT_EQ(RunSettings.Title, "next");
     }},
    {"InlineScoresUnderRptLayout", "RPTFORMAT\nMLEFIT 2\n15\n27\t \nTITLE next\n",
     [] {
       // The blank and the tab after 27 do not spoil the number.
       EXPECT_EQ(DataSet.ObsCount, 2);
       EXPECT_EQ(DataSet.Scores[1], 15);
       EXPECT_EQ(DataSet.Scores[2], 27);
       EXPECT_EQ(RunSettings.Title, "next");
     }},
    {"InlineBinsUnderRptLayoutAreCounts", "RPTFORMAT\nCHISQFIT 2\n0\n1 5\n2 15\n",
     [] {
       // RPTFORMAT sets BinsCarryTotal, yet inline numbers remain plain counts: 5 + 15 = 20
       // observations, and the second bin's share is 15 / 20 = 0.75.
       EXPECT_EQ(DataSet.BinCount, 2);
       EXPECT_EQ(DataSet.ObsCount, 20);
       EXPECT_EQ(DataSet.Levels[2], 0.75L);
     }},
    {"InlinePercentiles", "PERCENTILEFIT 1\n.5 7\n",
     [] {
       // The level comes first on the line and the observed value second; the value goes into
       // Scores at the same index as its level.
       EXPECT_EQ(RunSettings.FitKind, PercentilesFitKind);
       EXPECT_EQ(DataSet.PctileCount, 1);
       EXPECT_EQ(DataSet.Scores[1], 7);
     }},
    {"LaterFitCommandReplacesData", "MLEFIT 1\n5\nMOMENTFIT data.dat\n",
     [] {
       // The second fit command replaces both the kind and the data: the count is the three lines
       // of data.dat, not four with the earlier score.
       EXPECT_EQ(RunSettings.FitKind, MomentsFitKind);
       EXPECT_EQ(DataSet.ScoreCount, 3);
       EXPECT_FALSE(DataSet.DataFile.IsOpen());  // plain layout: closed again
     }},
    {"ColumnDataFileStaysOpen", "COLUMNFORMAT\nMLEFIT data.dat\n",
     [] {
       EXPECT_EQ(DataSet.ObsCount, 1);  // the first line is the first data set
       EXPECT_TRUE(DataSet.DataFile.IsOpen());
     }},
    {"EndStopsTheFile", "TITLE one\nEND * done\nTITLE two\n",
     [] { EXPECT_EQ(RunSettings.Title, "one"); }},
    {"TitlesAlsoMatchesTitle", "TITLES x\n", [] { EXPECT_EQ(RunSettings.Title, " x"); }},  // six characters go
    {"GoToSkipsToTheLabel", "GOTO there\nTITLE skipped\n  There  * label\nTITLE kept\n",
     [] { EXPECT_EQ(RunSettings.Title, "kept"); }},
    {"GoToInCapitals", "go TO HERE\nTITLE skipped\nhere\nTITLE kept\n",
     [] { EXPECT_EQ(RunSettings.Title, "kept"); }},
    {"GridSearchDescriptor",
     "GRIDSEARCH 2\n2 0 1.5 trailing words\n-1 1 3\n0.5\n 2.5 4\nTITLE after\n",
     [] {
       // The number after GRIDSEARCH picks the descriptor, counted from 1. Its head line gives
       // NDescribed, SimplexFlag and ErrorFactor in that order, and the words after them are
       // ignored.
       const SearchDescriptor& d = SearchDescriptors[2];
       EXPECT_EQ(d.Mode, SearchMode::GridSearch);
       EXPECT_EQ(d.NDescribed, 2);
       EXPECT_EQ(d.SimplexFlag, 0);
       EXPECT_EQ(d.ErrorFactor, 1.5L);
       EXPECT_EQ(d.Min[1], -1);
       EXPECT_EQ(d.Max[1], 1);
       EXPECT_EQ(d.NSteps[1], 3);
       // The second parameter's numbers are spread over two lines, "0.5" and " 2.5 4", so reading
       // goes on past the line end until minimum, maximum and step count are complete.
       EXPECT_EQ(d.Min[2], 0.5L);
       EXPECT_EQ(d.Max[2], 2.5L);
       EXPECT_EQ(d.NSteps[2], 4);
       // The descriptors that were not addressed stay at plain Simplex.
       EXPECT_EQ(SearchDescriptors[1].Mode, SearchMode::Simplex);
       EXPECT_EQ(RunSettings.Title, "after");
     }},
    {"RandomSearchDescriptor", "RANDOMSEARCH 3\n1 1 1.1 25\n0 10\nTITLE after\n",
     [] {
       // The head line has a fourth number here, the 25 random points, and the parameter line has
       // only a minimum and a maximum, with no step count.
       const SearchDescriptor& d = SearchDescriptors[3];
       EXPECT_EQ(d.Mode, SearchMode::RandomSearch);
       EXPECT_EQ(d.NRandomPoints, 25);
       EXPECT_EQ(d.Max[1], 10);
       EXPECT_EQ(RunSettings.Title, "after");
     }},
    {"SimplexMaxIterationReachesTheSearch", "SIMPLEXMAXITERATION 300\nINTEGRALPRECIS 1e-9\n",
     [] {
       // The setting must arrive in the search's own defaults and not just in RunSettings, which
       // PrecisionAndSearchSettings checks.
       EXPECT_EQ(SearchDefaults.MaxIteration, 300);
       // The shortened keyword INTEGRALPRECIS works as well as the full one.
       EXPECT_EQ(IntegralPrecision, 1e-9L);
     }},
    {"PrecisionsReachTheDistributionUnit",
     "INVERSEPRECISIONP 1e-5\nINVERSEPRECISIONX 0.5\nMINSTEPSIZE 1e-6\nSIMPLEXSTARTINGSTEP 0.1\n",
     [] {
       // The commands also set the values the distributions use. The names differ for one of them:
       // MINSTEPSIZE ends up in SimplexMinStepSize.
       EXPECT_EQ(InversePrecisionP, 1e-5L);
       EXPECT_EQ(InversePrecisionX, 0.5L);
       EXPECT_EQ(SimplexMinStepSize, 1e-6L);
       EXPECT_EQ(SimplexStartingStep, 0.1L);
     }},
    // Settings given by the user replace the values a family chooses for
    // itself (Cauchy's are 0.1, 1e-7, 10000 and 1e-8); without them the
    // family keeps its own.
    {"GivenSearchSettingsReachEveryFamily",
     "INVERSEPRECISIONX 0.5\nMINSTEPSIZE 1e-6\nSIMPLEXSTARTINGSTEP 0.3\nSIMPLEXMAXITERATION 77\n",
     [] {
       std::unique_ptr<GenericRV> rv;
       // The distribution is made after the walk, so it is built with the settings in force. Both
       // the result and the pointer are tested before rv is used.
       ASSERT_TRUE(MakeDistributionOK(rv, "Cauchy(0,1)") && rv);
       EXPECT_EQ(rv->InversePrecisionX, 0.5L);
       // MINSTEPSIZE arrives as SimplexTol2 and SIMPLEXSTARTINGSTEP as SimplexTol1.
       EXPECT_EQ(rv->SimplexTol2, 1e-6L);
       EXPECT_EQ(rv->SimplexTol1, 0.3L);
       EXPECT_EQ(rv->SimplexMaxIter, 77);
     }},
    {"FamiliesKeepTheirOwnSearchSettingsByDefault", "TITLE own\n",
     [] {
       std::unique_ptr<GenericRV> rv;
       ASSERT_TRUE(MakeDistributionOK(rv, "Cauchy(0,1)") && rv);
       // In a process that has already run the case above, this also needs the reset to have
       // forgotten the settings given there.
       EXPECT_EQ(rv->InversePrecisionX, 1e-8L);
       EXPECT_EQ(rv->SimplexTol2, 1e-7L);
       EXPECT_EQ(rv->SimplexTol1, 0.1L);
       EXPECT_EQ(rv->SimplexMaxIter, 10000);
     }},
};

// The tests are listed as Cases/CommandEffects.SetWhatTheyName/ followed by the case's name, which
// lets a single line of the table be run by filter.
INSTANTIATE_TEST_SUITE_P(Cases, CommandEffects, testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines that stop the run: the parameters file, the console text after the
// "Reading parameters" line, and the exit code.
struct FailureCase {
  // Used as the last part of the test's name, under the same rules as in EffectCase.
  const char* name;
  const char* file;
  // The complete remaining console text, final newline included, so any additional output fails
  // the case.
  const char* message;
  // What the stop's RunStop carries: HaltExitCode for input that was refused with a message, or 1
  // for a conversion that ended in RunAbort.
  int code;
};

// Separate from CommandEffects because here the walk has to stop, and the console text is compared
// instead of the settings.
class CommandFailures : public testing::TestWithParam<FailureCase> {};

// The case by its name in test listings.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

TEST_P(CommandFailures, StopWithTheirMessage) {
  ScopedTempDir dir;
  WriteFile("run.rsp", GetParam().file);
  // No keyboard input is supplied, so a command that asks for Enter meets the end of input and
  // halts, as UnrecognisedWithoutInput expects.
  test::WalkResult r = Walk({"@run"});
  EXPECT_EQ(r.code, GetParam().code);
  // The walk announces the file before it reads it, so this line precedes each message.
  EXPECT_EQ(r.console, std::string("Reading parameters from run.rsp\n") + GetParam().message);
}

const FailureCase kFailures[] = {
    {"NdistsNotANumber", "NDISTS x\n", "Could not parse number of distributions = x\n", kestrum::HaltExitCode},
    {"NdistsAboveFive", "NDISTS 6\n",
     "The number of distributions must be from 0 to 5, not 6.\n", kestrum::HaltExitCode},
    {"NdistsFileEndsEarly", "NDISTS 2\nNormal(0,1)\n",
     "run.rsp ended before the 2 distribution lines that NDISTS announced.\n", kestrum::HaltExitCode},
    {"PercentileNotANumber", "pctiles .1 x\n", "Illegal percentile value in PCTILES .1 x\n", kestrum::HaltExitCode},
    {"BinEdgeNotANumber", "BINEDGES 0 1 y\n", "Illegal HiBinEdge value in BINEDGES 0 1 y\n", kestrum::HaltExitCode},
    {"CountWid", "COUNTWID x\n", "Illegal value for CountWid: x\n", kestrum::HaltExitCode},
    {"ProbDpOutOfRange", "PROBDP 40000\n", "Illegal value for ProbDP: 40000\n", kestrum::HaltExitCode},
    {"GofBins", "CHISQUAREGOFNBINS 1.5\n", "Illegal value for ChiSquareGOF: 1.5\n", kestrum::HaltExitCode},
    {"GridSearchNumber", "GRIDSEARCH 4\n", "GRIDSEARCH type number must be 1, 2, or 3.\n", kestrum::HaltExitCode},
    {"RandSearchNumber", "RANDSEARCH 0\n", "RANDOMSEARCH type number must be 1, 2, or 3.\n", kestrum::HaltExitCode},
    {"GridSearchHead", "GRIDSEARCH 1\n2 x 1.1\n", "Error reading initial GridSearch descriptors.\n",
     kestrum::HaltExitCode},
    {"RandomSearchHeadEndsEarly", "RANDSEARCH 1\n2 1 1.1\n",
     "Error reading initial RandomSearch descriptors.\n", kestrum::HaltExitCode},
    {"GridSearchParameterLine", "GRIDSEARCH 1\n2 0 1.1\n0 1 3\n0 x 3\n",
     "Error reading GridSearch descriptors for parameter 2\n", kestrum::HaltExitCode},
    {"LabelNotFound", "GOTO nowhere\nTITLE x\n",
     "Could not find requested label NOWHERE in specs file.\n", kestrum::HaltExitCode},
    {"DataFileMissing", "MLEFIT missing.dat\n", "File missing.dat not found.\n", kestrum::HaltExitCode},
    {"CountNotWhole", "MLEFIT 2.5\n",
     "The count of MLEFIT must be a whole number from 0 to 6550, not 2.5 (line 1 of run.rsp).\n",
     kestrum::HaltExitCode},
    // Input that would give a meaningless or endless run is refused, naming
    // where it is.
    {"MoreMomentsThanTheFitUses", "MOMENTFIT 11\n",
     "The count of MOMENTFIT must be a whole number from 0 to 10, not 11 (line 1 of run.rsp). "
     "To fit a distribution to scores, use MLEFIT.\n",
     kestrum::HaltExitCode},
    {"PercentileLevelInPercent", "TITLE x\nPCTILES 10 50 90\n",
     "The percentile level 10 in PCTILES 10 50 90 (line 2 of run.rsp) is not a probability "
     "from 0 to 1.\n",
     kestrum::HaltExitCode},
    {"InlinePercentileLevelsSwapped", "PCTILEFIT 2\n.5 100\n130 .9\n",
     "Error in run.rsp at line 3:\n130 .9 has the percentile level 130, which is not a "
     "probability from 0 to 1 (the level comes first, then the observed value).\n",
     kestrum::HaltExitCode},
    {"HugeGrid", "GRIDSEARCH 1\n2 0 1.1\n0 1 30000\n0 1 30000\n",
     "The GridSearch descriptor of distribution 1 asks for 30000 x 30000 starting points; at "
     "most 100000 are allowed (line 4 of run.rsp).\n",
     kestrum::HaltExitCode},
    {"HugeRandomSearch", "RANDSEARCH 2\n1 0 1.1 200000\n0 1\n",
     "The RandomSearch descriptor of distribution 2 asks for 200000 starting points; at most "
     "100000 are allowed (line 3 of run.rsp).\n",
     kestrum::HaltExitCode},
    {"NdistsCountsTheFitCommand", "NDISTS 3\nNormal(0,1)\nGamma(2,1)\nMLEFIT x.dat\n",
     "Line 4 of run.rsp, \"MLEFIT x.dat\", is not a distribution specification: NDISTS 3 "
     "announced 3 distribution lines, and this is line 3 of them.\n",
     kestrum::HaltExitCode},
    {"NdistsCountsAnEmptyLine", "NDISTS 2\nNormal(0,1)\n\n",
     "Line 3 of run.rsp, \"\", is not a distribution specification: NDISTS 2 announced 2 "
     "distribution lines, and this is line 2 of them.\n",
     kestrum::HaltExitCode},
    {"FitWithoutArgument", "CHISQFIT\n", "CHISQFIT needs a count or a data-file name.\n", kestrum::HaltExitCode},
    {"LayoutAfterData", "MLEFIT 1\n5\nCOLUMNFORMAT\n",
     "COLUMNFORMAT must come before the fit command that reads the data, since it changes how "
     "the data are read.\n",
     kestrum::HaltExitCode},
    {"InlineDataEndsEarly", "MLEFIT 3\n1\n2\n",
     "run.rsp ended after 2 of the 3 values that were asked for.\n", kestrum::HaltExitCode},
    {"InlineBadNumber", "MLEFIT 2\n1\nx2\n",
     "Error in run.rsp at line 3:\nx2 is not a legal numeric value.\n", kestrum::HaltExitCode},
    {"RealConversion", "MINSTEPSIZE small\n",
     "Halted by URunAbor because:\nError converting string \"small\" to real in "
     "UDat2Str.StrToReal: small\n",
     1},
    {"IntegerConversion", "SIMPLEXMAXITERATION 1e3\n",
     "Halted by URunAbor because:\nError converting string \"1e3\" to integer in "
     "UDat2Str.StrToInt: 1e3\n",
     1},
    {"MissingValueConversion", "MISSINGVALUE none\n",
     "Halted by URunAbor because:\nError converting string \"none\" to real in "
     "UDat2Str.StrToReal: none\n",
     1},
    {"UnrecognisedWithoutInput", "ENDING\n",
     "WARNING: Ignoring the following unrecognized line from the input file:\nENDING\n"
     "(line 1 of run.rsp)\nType enter to continue: \nNo answer: input ended, so the run "
     "stops here.\n",
     kestrum::HaltExitCode},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandFailures, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// An unrecognised line is a warning with a prompt, not a stop: the walk shows the line as it
// stands in the file, with tabs, case and comment intact, and goes on after Enter.
TEST(UnrecognisedLine, WarnsShowsTheRawLineAndGoesOnAfterEnter) {
  ScopedTempDir dir;
  // "go to NOWHERE" is not taken as a jump, since only its first word is upper-cased; as a jump it
  // would halt over the absent label instead.
  WriteFile("run.rsp", "\tBogus\tline  * with comment\ngo to NOWHERE\nTITLE after\n");
  // One Enter for each of the two unrecognised lines; with fewer the run would halt at the second
  // prompt.
  test::WalkResult r = Walk({"@run"}, "\n\n");
  EXPECT_EQ(r.code, -1);
  // The Enter that is read does not appear in the captured text, so the second warning follows
  // directly on the first prompt.
  EXPECT_EQ(r.console,
            "Reading parameters from run.rsp\n"
            "WARNING: Ignoring the following unrecognized line from the input file:\n"
            "\tBogus\tline  * with comment\n"
            "(line 1 of run.rsp)\n"
            "Type enter to continue: "
            "WARNING: Ignoring the following unrecognized line from the input file:\n"
            "go to NOWHERE\n"
            "(line 2 of run.rsp)\n"
            "Type enter to continue: ");
  // Shows that the line after the two ignored ones is still carried out.
  EXPECT_EQ(RunSettings.Title, "after");
}

TEST(UnrecognisedLine, NoWarningsDoesNotSilenceIt) {
  ScopedTempDir dir;
  // ENDING must not be taken for END, which would finish the file without a word.
  WriteFile("run.rsp", "NOWARNINGS\nENDING\n");
  // The prompt still comes, so the walk needs its Enter even with warnings switched off.
  test::WalkResult r = Walk({"@run"}, "\n");
  EXPECT_EQ(r.code, -1);
  EXPECT_NE(r.console.find("ENDING\n(line 2 of run.rsp)\nType enter to continue: "),
            std::string::npos);
}

// The name in parentheses works like a GOTO at the top of the file: reading starts below the line
// that holds the label.
TEST(ArgumentWalk, StartLabelSkipsToTheLine) {
  ScopedTempDir dir;
  WriteFile("run.rsp", "TITLE first\nstart\nAPPENDNAME X\n");
  test::WalkResult r = Walk({"@run(start)"});
  EXPECT_EQ(r.code, -1);
  // The label is shown as it was typed in the argument.
  EXPECT_EQ(r.console, "Reading parameters from run.rsp at start\n");
  // The title above the label was skipped, so the reset value remains.
  EXPECT_EQ(RunSettings.Title, "");
  // The label is no part of the base name: "run" from the argument, then the appended X.
  EXPECT_EQ(RunSettings.OutputBaseName, "runX");
}

// The closing parenthesis may be left out, and the label "start" matches the line START because
// case does not count.
TEST(ArgumentWalk, LabelWithoutClosingParenthesis) {
  ScopedTempDir dir;
  WriteFile("run.rsp", "TITLE first\nSTART\nTITLE second\n");
  test::WalkResult r = Walk({"@run(start"});
  EXPECT_EQ(r.console, "Reading parameters from run.rsp at start\n");
  EXPECT_EQ(RunSettings.Title, "second");
}

// The walks share one directory, and the files are added step by step, so each call sees one more
// candidate than the one before; the order of the steps is part of the test.
TEST(ArgumentWalk, MissingParametersFile) {
  ScopedTempDir dir;
  test::WalkResult r = Walk({"@nofile"});
  EXPECT_EQ(r.code, kestrum::HaltExitCode);
  EXPECT_EQ(r.console, "Could not find parameters file nofile.rsp\n");
  // The extension is appended; "@run.rsp" falls back on run.rsp when there
  // is no run.rsp.rsp, and the base name is then "run".
  r = Walk({"@run.rsp"});
  // When neither name exists, the message gives the one with the extension appended.
  EXPECT_EQ(r.console, "Could not find parameters file run.rsp.rsp\n");
  WriteFile("run.rsp", "TITLE plain\n");
  r = Walk({"@run.rsp"});
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.console, "Reading parameters from run.rsp\n");
  EXPECT_EQ(RunSettings.Title, "plain");
  EXPECT_EQ(RunSettings.OutputBaseName, "run");
  WriteFile("run.rsp.rsp", "TITLE doubled\n");
  // With both files present the appended name is tried first and wins over the file named
  // literally.
  r = Walk({"@run.rsp"});
  EXPECT_EQ(r.console, "Reading parameters from run.rsp.rsp\n");
  EXPECT_EQ(RunSettings.Title, "doubled");
}

// END finishes only the file it stands in: a.rsp stops before its title, and b.rsp is still read.
// The last argument is END as a command of its own and leaves the walk's normal result unchanged.
TEST(ArgumentWalk, EndInOneFileDoesNotStopTheNext) {
  ScopedTempDir dir;
  WriteFile("a.rsp", "END\nTITLE not read\n");
  WriteFile("b.rsp", "TITLE from b\n");
  test::WalkResult r = Walk({"@a", "@b", "END"});
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(RunSettings.Title, "from b");
}

// Each underscore of an argument is turned into a blank before the command is read, so the usual
// rules then apply to the line.
TEST(ArgumentWalk, CommandLineUnderscoresAreBlanks) {
  ScopedTempDir dir;
  test::WalkResult r = Walk({"OUTFILE_my_name", "TITLE_A_b"});
  EXPECT_EQ(r.code, -1);
  // The line is "OUTFILE my name", and OUTFILE takes its last word.
  EXPECT_EQ(RunSettings.OutputBaseName, "name");
  // TITLE takes the rest of the line after one separating blank, so the second underscore remains
  // as a blank in the title.
  EXPECT_EQ(RunSettings.Title, "A b");
}

// These commands take their data or target from the lines that follow, which an argument does not
// have; the walk halts with a message that names the command.
TEST(ArgumentWalk, CommandLineCommandsThatNeedLinesAreRefused) {
  for (const char* arg : {"NDISTS_1", "MLEFIT_3", "GOTO_x", "GRIDSEARCH_1", "RANDSEARCH_2"}) {
    ScopedTempDir dir;
    test::WalkResult r = Walk({arg});
    std::string line(arg);
    // Each argument has exactly one underscore, so replacing the first gives the line as the
    // message quotes it.
    line[line.find('_')] = ' ';
    EXPECT_EQ(r.code, kestrum::HaltExitCode) << arg;
    EXPECT_EQ(r.console, "The command " + line +
                             " reads further lines, so it must be given in a parameters file.\n");
  }
}

// A fit command is allowed as an argument when it names a data file, since it needs no further
// lines then.
TEST(ArgumentWalk, CommandLineDataFileIsRead) {
  ScopedTempDir dir;
  WriteFile("obs.dat", "4\n5\n");
  test::WalkResult r = Walk({"MLEFIT_obs.dat"});
  EXPECT_EQ(r.code, -1) << r.console;
  EXPECT_EQ(DataSet.ObsCount, 2);
  // With no parameters file and no OUTFILE, the base name comes from the data file without its
  // extension.
  EXPECT_EQ(RunSettings.OutputBaseName, "obs");
}

// Checks how the arguments, in their order, build up the base name of the output files.
TEST(BaseName, Rules) {
  struct Case {
    std::vector<std::string> args;
    // The expected RunSettings.OutputBaseName after all arguments have been walked.
    std::string base;
  };
  // Names of parameters files are joined until OUTFILE sets the base; later ones then add nothing.
  // A data file's name is added even after OUTFILE, unless it repeats the base in any case: run
  // with RUN.dat stays run. A directory is kept when the data file starts the base, as in
  // sub/data, and dropped when it is appended, as in rundata. The extension begins at the first
  // dot of the file name, so data.v2.dat gives data, while the dot of ./ does not count.
  const std::vector<Case> cases = {
      {{"@run", "@more"}, "runmore"},
      {{"@Kestrum"}, "Kestrum"},
      {{"OUTFILE_out", "MOMENTFIT_data.dat"}, "outdata"},
      {{"@run", "MOMENTFIT_RUN.dat"}, "run"},
      {{"MOMENTFIT_data.dat"}, "data"},
      {{"MOMENTFIT_data.dat", "MOMENTFIT_data.dat"}, "data"},
      {{"OUTFILE_out", "@run"}, "out"},
      {{"@run", "OUTFILE_x", "@more"}, "x"},
      {{"MOMENTFIT_./data.dat"}, "./data"},
      {{"MOMENTFIT_sub/data.v2.dat"}, "sub/data"},
      {{"@run", "MOMENTFIT_sub/data.dat"}, "rundata"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each row, removed at the end of the loop body.
    ScopedTempDir dir;
    // The parameters files are empty, so they affect the result through their names alone.
    for (const char* f : {"run.rsp", "more.rsp", "Kestrum.rsp"}) WriteFile(f, "");
    WriteFile("data.dat", "1\n");
    WriteFile("RUN.dat", "1\n");
    // Must precede the two files below, since opening a file for writing does not create its
    // directory.
    std::filesystem::create_directory("sub");
    WriteFile("sub/data.dat", "1\n");
    WriteFile("sub/data.v2.dat", "1\n");
    test::WalkResult r = Walk(c.args);
    EXPECT_EQ(r.code, -1) << r.console;
    // The arguments are printed on failure because the rows have no names.
    EXPECT_EQ(RunSettings.OutputBaseName, c.base) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace kestrum
