/*
 * Turns program arguments and parameters-file lines into the settings and data of a run.
 * RunArguments walks the arguments in order and hands commands to DoCommand, which prepares the
 * line and offers it to DoFitCommand, which in turn tries DoSearchCommand first; a line that none
 * of them knows is reported. Results land in shared globals such as RunSettings, DataSet and
 * DistributionList, so order matters: a comment marker affects later lines only, and layout
 * commands must precede the fit command that reads the data. Commands with further lines pull them
 * from the same reader as the walk.
 */
#include "app/Commands.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "app/DataInput.hpp"
#include "app/RunSettings.hpp"
#include "app/Threads.hpp"
#include "app/UnitSettings.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Files.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

bool ParametersFileEnded = false;
bool DataWereRead = false;

namespace {

// Number (from 1) of the program argument being walked; names the place of a
// command given on the command line.
int CurrentArgument = 0;

// Where a line came from, for messages: "line 5 of run.rsp" or "program
// argument 2".
std::string LineLocation(const TextReader* file) {
  if (file == nullptr) return "program argument " + IntToStr(CurrentArgument);
  return "line " + IntToStr(file->LastLineNumber()) + " of " + file->Name();
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

void CutToTextLength(std::string& s) {
  if (s.size() > MaxTextLength) s.resize(MaxTextLength);
}

// Blank-separated words of a text.
std::vector<std::string> Words(std::string_view s) {
  // Only blanks separate words, so the caller must have turned tabs into blanks, as CleanedLine
  // does. Runs of blanks yield no empty words: "0.1  0.5 " gives two words.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) words.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// A 16-bit integer argument; false when it is not one.
bool TryInt16(std::string_view s, int& value) {
  // Parsing into 32 bits first lets 40000 be refused instead of wrapping to a negative number. On
  // failure value is left as it was.
  int32_t v;
  if (!TryStrToInt(s, v) || v < INT16_MIN || v > INT16_MAX) return false;
  value = v;
  return true;
}

// v is set only when the parse succeeds, so this depends on HaltWithMessage not returning. Callers
// can narrow the result to int16_t without loss.
int Int16OrHalt(const std::string& argument, const std::string& message) {
  int v;
  if (!TryInt16(argument, v)) HaltWithMessage(message + argument);
  return v;
}

// Commands that read further lines have no file to read from when they are
// given on the command line.
void NeedParametersFile(const TextReader* file, const std::string& line) {
  if (file == nullptr)
    HaltWithMessage("The command " + line +
                    " reads further lines, so it must be given in a parameters file.");
}

// Prepares a line as the label search and the command preparation do:
// tabs as blanks, leading blanks, comment, trailing blanks.
std::string CleanedLine(std::string s) {
  // Tabs go first so that the trimming sees them as blanks, and trailing blanks go last because
  // removing a comment can leave the blanks that stood before it.
  TabsToBlanks(s);
  TrimLeadingBlanks(s);
  StripComment(s, RunSettings.CommentMarker);
  TrimTrailingBlanks(s);
  return s;
}

// Searches forward from the reader's current position and does not go back, so a label above the
// GOTO is not found. A match needs the whole cleaned line to equal the label, whatever the case.
// The reader is left just after the label line, where the loop in RunArguments carries on.
void GoToLabel(TextReader* file, const std::string& line, const std::string& argument) {
  NeedParametersFile(file, line);
  const std::string label = UpperCased(argument);
  std::string text;
  while (file->ReadLine(text)) {
    CutToTextLength(text);
    if (UpperCased(CleanedLine(text)) == label) return;
  }
  HaltWithMessage("Could not find requested label " + label + " in specs file.");
}

// Keywords of the commands, as the dispatcher matches them; a distribution
// line that begins with one is a command that NDISTS counted as a
// distribution.
constexpr const char* kCommandKeywords[] = {
    "MINSTEPSIZE", "SIMPLEXSTARTINGSTEP", "SIMPLEXMAXITERATION", "GRIDSEARCH", "RANDSEARCH",
    "RANDOMSEARCH", "NDISTS", "MOMENTFIT", "MLEFIT", "PCTILEFIT", "PERCENTILEFIT", "CHISQFIT",
    "CHISQUAREFIT", "TEXTOUTPUT", "TABOUTPUT", "NOTEXTOUTPUT", "NOTABOUTPUT", "HTMLOUTPUT", "NOHTMLOUTPUT", "COLUMNFORMAT",
    "RPTFORMAT", "PCTILES", "PERCENTILES", "BINEDGES", "COUNTWID", "COUNTDP", "SCOREWID",
    "SCOREDP", "PARMWID", "PARMDP", "ERRORWID", "ERRORDP", "PROBWID", "PROBDP",
    "CHISQUAREGOF", "TITLE", "COMMENT", "END", "GOTO", "INTEGRALPRECIS", "INVERSEPRECISION",
    "NOWARNINGS", "OUTFILE", "APPENDOUTFILE", "APPENDNAME", "SEED", "SAVEEVERYSEED",
    "MISSINGVALUE", "APPENDFILE", "OVERWRITE", "COMPARISON", "STANDARDERRORS", "BOOTSTRAP",
    "CSVOUTPUT"};

// Matches prefixes too, as the dispatcher does, so NDISTSTOFIT is caught through NDISTS. A longer
// word that holds a parenthesis is let through, so a specification such as "Endless(2)" passes
// although it begins with END.
bool IsCommandWord(const std::string& word) {
  const std::string upper = UpperCased(word);
  for (const char* k : kCommandKeywords)
    if (upper == k || (upper.size() > std::string_view(k).size() && StartsWith(upper, k) &&
                       upper.find('(') == std::string::npos))
      return true;
  return false;
}

// The text after the closing parenthesis that ends a specification's
// argument list; empty when nothing follows it (or there is no list).
std::string TextAfterSpecification(const std::string& spec) {
  // The first parenthesis is already open at depth 0, so the one that closes it takes depth to -1.
  // In "A(B(1),2)x" the inner pair moves depth to 1 and back to 0, the last parenthesis gives -1,
  // and "x" is returned. A list that is never closed gives an empty text.
  const std::size_t open = spec.find('(');
  if (open == std::string::npos) return {};
  int depth = 0;
  for (std::size_t i = open + 1; i < spec.size(); ++i) {
    if (spec[i] == '(') ++depth;
    if (spec[i] == ')' && --depth < 0) return spec.substr(i + 1);
  }
  return {};
}

// Fills Entries from index 1 to n with one file line each. Blank and comment-only lines are not
// skipped: they count as one of the n and halt the run, because their specification is empty.
void ReadDistributionLines(TextReader* file, const std::string& line, int n) {
  NeedParametersFile(file, line);
  DistributionList.Count = n;
  for (int i = 1; i <= n; ++i) {
    std::string text;
    if (!file->ReadLine(text))
      HaltWithMessage(file->Name() + " ended before the " + IntToStr(n) +
                      " distribution lines that NDISTS announced.");
    CutToTextLength(text);
    const std::string raw = text;
    TabsToBlanks(text);  // a tab-indented line holds its specification after the tab
    TrimLeadingBlanks(text);
    StripComment(text, RunSettings.CommentMarker);
    TrimTrailingBlanks(text);
    DistributionEntry& entry = DistributionList.Entries[static_cast<std::size_t>(i)];
    entry.Spec = SplitFirstWord(text);
    if (entry.Spec.empty() || IsCommandWord(entry.Spec))
      HaltWithMessage("Line " + IntToStr(file->LastLineNumber()) + " of " + file->Name() +
                      ", \"" + raw + "\", is not a distribution specification: NDISTS " +
                      IntToStr(n) + " announced " + IntToStr(n) +
                      " distribution lines, and this is line " + IntToStr(i) + " of them.");
    const std::string trailing = TextAfterSpecification(entry.Spec);
    if (!trailing.empty())
      Warning(0, "Text after the specification " + entry.Spec + " on " +
                     LineLocation(file) + " is ignored: " + trailing);
    TrimLeadingBlanks(text);
    if (text.size() > MaxFitControlLength) text.resize(MaxFitControlLength);
    entry.FitControlText = text;
  }
}

// The data-file stem: the name up to the first "." of its last path part.
std::string DataFileStem(const std::string& name, bool withDirectory) {
  // The dot is looked for after the last slash, so dots in directories do not count.
  // "../runs/a.b.dat" gives "../runs/a" with the directory and "a" without it.
  std::size_t slash = name.find_last_of('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = name.find('.', start);
  std::size_t end = dot == std::string::npos ? name.size() : dot;
  return withDirectory ? name.substr(0, end) : name.substr(start, end - start);
}

// The argument decides where the data come from: a number is a count of inline items that follow
// in the parameters file, anything else names a data file. A file whose name reads as a number is
// therefore taken as a count.
void ReadFitData(TextReader* file, const std::string& line, const std::string& keyword,
                 int kind, const std::string& argument) {
  if (argument.empty())
    HaltWithMessage(keyword + " needs a count or a data-file name.");
  RunSettings.FitKind = kind;
  DataSet.DataFile.Close();  // a later fit command replaces the data of an earlier one
  DataSet.EndOfData = false;
  DataSet.Inline = false;
  Real r;
  if (TryStrToReal(argument, r)) {
    const int most = kind == MomentsFitKind ? MaxMoments : MaxDataItems;
    // 12.5 and -1 parse as numbers, so they halt here and are not tried as file names. The upper
    // limit also keeps the later cast to int in range.
    if (r != std::floor(r) || r < 0 || r > most)
      HaltWithMessage("The count of " + keyword + " must be a whole number from 0 to " +
                      IntToStr(most) + ", not " + argument + " (" + LineLocation(file) + ")." +
                      (kind == MomentsFitKind ? " To fit a distribution to scores, use MLEFIT."
                                              : ""));
    NeedParametersFile(file, line);
    // Inline data are one item per line in every layout, and the only data set.
    DataSet.Inline = true;
    const int count = static_cast<int>(r);
    switch (kind) {
      case MomentsFitKind: DataSet.ScoreCount = count; break;
      case LikelihoodFitKind: DataSet.ObsCount = count; break;
      case PercentilesFitKind: DataSet.PctileCount = count; break;
      default: DataSet.BinCount = count; break;
    }
    ReadDataSetOfFitKind(*file);
  } else {
    // No count came with the command, so the score and observation counts are set to -1. The other
    // two kinds keep the counts that PCTILES, BINEDGES or CHISQUAREGOFNBINS may have set.
    if (kind == MomentsFitKind) DataSet.ScoreCount = -1;
    if (kind == LikelihoodFitKind) DataSet.ObsCount = -1;
    OpenDataFile(DataSet.DataFile, argument);
    ReadDataSetOfFitKind(DataSet.DataFile);
    // After COLUMNFORMAT or RPTFORMAT SingleDataSet is false, and the file stays open behind this
    // first data set.
    if (RunSettings.SingleDataSet) DataSet.DataFile.Close();
    TakeDataFileIntoBaseName(argument);
  }
  DataWereRead = true;
}

void RefuseLayoutAfterData(const std::string& keyword) {
  if (DataWereRead)
    HaltWithMessage(keyword +
                    " must come before the fit command that reads the data, since it "
                    "changes how the data are read.");
}

// The numeric settings: keyword, setting name for the message, field.
struct IntSetting {
  const char* keyword;
  const char* name;
  int16_t RunSettingsRecord::*field;
};
constexpr IntSetting kFormatSettings[] = {
    {"COUNTWID", "CountWid", &RunSettingsRecord::CountWid},
    {"COUNTDP", "CountDP", &RunSettingsRecord::CountDP},
    {"SCOREWID", "ScoreWid", &RunSettingsRecord::ScoreWid},
    {"SCOREDP", "ScoreDP", &RunSettingsRecord::ScoreDP},
    {"PARMWID", "ParmWid", &RunSettingsRecord::ParmWid},
    {"PARMDP", "ParmDP", &RunSettingsRecord::ParmDP},
    {"ERRORWID", "ErrorWid", &RunSettingsRecord::ErrorWid},
    {"ERRORDP", "ErrorDP", &RunSettingsRecord::ErrorDP},
    {"PROBWID", "ProbWid", &RunSettingsRecord::ProbWid},
    {"PROBDP", "ProbDP", &RunSettingsRecord::ProbDP},
};

void UnrecognisedLine(const TextReader* file, const std::string& raw) {
  Con().WriteLn("WARNING: Ignoring the following unrecognized line from the input file:");
  Con().WriteLn(raw);
  std::string where = "(";  // built step by step: g++ 12 warns wrongly about "(" + text
  where += LineLocation(file);
  where += ')';
  Con().WriteLn(where);
  Con().Write("Type enter to continue: ");
  Con().Flush();
  std::string answer;
  if (!Con().ReadLine(answer)) NoAnswer();
}

}  // namespace

// Only the keyword is upper-cased, so file names and titles keep their case. "mlefit Runs/x.dat"
// gives the line "MLEFIT Runs/x.dat" and the argument "Runs/x.dat"; "Seed save end s.txt" gives
// the argument "s.txt", the last word. A blank or comment-only line comes back empty, and
// DoCommand skips it.
PreparedLine PrepareCommandLine(const std::string& raw) {
  PreparedLine p;
  std::string s = CleanedLine(raw);
  if (s.empty()) return p;
  std::string keyword = SplitFirstWord(s);
  UpperCaseStr(keyword);
  if (s.empty()) {
    p.line = keyword;
    return p;
  }
  p.line = keyword + " " + s;
  std::size_t last = p.line.rfind(' ');
  p.argument = p.line.substr(last + 1);
  return p;
}

// For "data/x.dat" a base of "Kestrum" becomes "data/x", a base of "x" stays as it is, and a base
// of "run" becomes "runx". Because of the second case, reading x.dat again does not turn "x" into
// "xx".
void TakeDataFileIntoBaseName(const std::string& name) {
  std::string& base = RunSettings.OutputBaseName;
  const std::string stem = DataFileStem(name, false);
  if (SameTextNoCase(base, "Kestrum"))
    base = DataFileStem(name, true);  // the reports go next to the data file
  else if (SameTextNoCase(base, stem))
    return;
  else
    base += stem;
}

namespace {

// BOOTSTRAP B [SEED]: B replications (0 switches the bootstrap off), seeded
// with SEED when it is given.
void ReadBootstrap(const TextReader* file, const std::string& line) {
  RunSettingsRecord& s = RunSettings;
  std::string rest = line;
  SplitFirstWord(rest);
  const std::vector<std::string> words = Words(rest);
  int32_t b = 0;
  if (words.empty() || words.size() > 2 || !TryStrToInt(words[0], b) || b < 0 ||
      b > MaxBootstrapReplications)
    HaltWithMessage("BOOTSTRAP needs a number of replications from 0 to " +
                    IntToStr(MaxBootstrapReplications) + ", optionally followed by a seed, not \"" +
                    rest + "\" (" + LineLocation(file) + ").");
  s.BootstrapReplications = b;
  if (words.size() == 2) {
    // The seed is parsed as a Real because values up to 4294967295, the largest uint32_t, do not
    // fit the int32_t that TryStrToInt fills.
    Real seed = 0;
    if (!TryStrToReal(words[1], seed) || seed != std::floor(seed) || seed < 0 || seed > 4294967295.0L)
      HaltWithMessage("The BOOTSTRAP seed must be a whole number from 0 to 4294967295, not " +
                      words[1] + " (" + LineLocation(file) + ").");
    s.BootstrapSeedGiven = true;
    s.BootstrapSeed = static_cast<uint32_t>(seed);
  }
}

}  // namespace

// Keywords are tested as prefixes, so a longer word that begins with one is taken too. The grid
// and random searches accept types 1 to 3 and then read their descriptor from the parameters file;
// the last argument of ReadSearchDescriptor tells the random search from the grid.
bool DoSearchCommand(TextReader* file, const std::string& line, const std::string& argument) {
  if (StartsWith(line, "MINSTEPSIZE")) {
    SetMinStepSize(StrToReal(argument));
  } else if (StartsWith(line, "SIMPLEXSTARTINGSTEP")) {
    SetSimplexStartingStep(StrToReal(argument));
  } else if (StartsWith(line, "SIMPLEXMAXITERATION")) {
    SetSimplexMaxIteration(StrToInt(argument));
  } else if (StartsWith(line, "GRIDSEARCH")) {
    int32_t k = StrToInt(argument);
    if (k < 1 || k > 3) HaltWithMessage("GRIDSEARCH type number must be 1, 2, or 3.");
    NeedParametersFile(file, line);
    ReadSearchDescriptor(*file, static_cast<int>(k), false);
  } else if (StartsWith(line, "RANDSEARCH") || StartsWith(line, "RANDOMSEARCH")) {
    int32_t k = StrToInt(argument);
    if (k < 1 || k > 3) HaltWithMessage("RANDOMSEARCH type number must be 1, 2, or 3.");
    NeedParametersFile(file, line);
    ReadSearchDescriptor(*file, static_cast<int>(k), true);
  } else {
    return false;
  }
  return true;
}

// The result tells DoCommand whether to go on: true means that the line was used here or by
// DoSearchCommand, false that it is still open. Since the tests are prefixes tried from top to
// bottom, a new keyword that begins with an existing one must be placed above it.
bool DoFitCommand(TextReader* file, const std::string& line, const std::string& argument) {
  if (DoSearchCommand(file, line, argument)) return true;
  RunSettingsRecord& s = RunSettings;
  if (StartsWith(line, "NDISTSTOFIT") || StartsWith(line, "NDISTS")) {
    int n;
    if (!TryInt16(argument, n)) HaltWithMessage("Could not parse number of distributions = " + argument);
    if (n < 0 || n > MaxDistributions)
      HaltWithMessage("The number of distributions must be from 0 to " +
                      IntToStr(MaxDistributions) + ", not " + argument + ".");
    ReadDistributionLines(file, line, n);
  } else if (StartsWith(line, "MOMENTFIT")) {
    ReadFitData(file, line, "MOMENTFIT", MomentsFitKind, argument);
  } else if (StartsWith(line, "MLEFIT")) {
    ReadFitData(file, line, "MLEFIT", LikelihoodFitKind, argument);
  } else if (StartsWith(line, "PCTILEFIT") || StartsWith(line, "PERCENTILEFIT")) {
    ReadFitData(file, line, StartsWith(line, "PCTILEFIT") ? "PCTILEFIT" : "PERCENTILEFIT",
                PercentilesFitKind, argument);
  } else if (StartsWith(line, "CHISQFIT") || StartsWith(line, "CHISQUAREFIT")) {
    ReadFitData(file, line, StartsWith(line, "CHISQFIT") ? "CHISQFIT" : "CHISQUAREFIT",
                ChiSquareFitKind, argument);
  } else if (StartsWith(line, "TEXTOUTPUT")) {
    s.TextOutput = true;
  } else if (StartsWith(line, "TABOUTPUT")) {
    s.TabOutput = true;
  } else if (StartsWith(line, "NOTEXTOUTPUT")) {
    s.TextOutput = false;
  } else if (StartsWith(line, "NOTABOUTPUT")) {
    s.TabOutput = false;
  } else if (StartsWith(line, "HTMLOUTPUT")) {
    s.HtmlOutput = true;
  } else if (StartsWith(line, "NOHTMLOUTPUT")) {
    s.HtmlOutput = false;
  } else if (StartsWith(line, "COMPARISON")) {
    s.Comparison = true;
  } else if (StartsWith(line, "STANDARDERRORS")) {
    s.StandardErrors = true;
  } else if (StartsWith(line, "BOOTSTRAP")) {
    ReadBootstrap(file, line);
  } else if (StartsWith(line, "CSVOUTPUT")) {
    s.CsvOutput = true;
  } else if (StartsWith(line, "COLUMNFORMAT")) {
    RefuseLayoutAfterData("COLUMNFORMAT");
    s.ColumnLayout = true;
    s.SingleDataSet = false;
  } else if (StartsWith(line, "RPTFORMAT")) {
    RefuseLayoutAfterData("RPTFORMAT");
    s.RptLayout = true;
    s.SingleDataSet = false;
    s.BinsCarryTotal = true;
    // A MISSINGVALUE command has to follow RPTFORMAT to hold, since the value is set to 0 here.
    s.MissingValue = 0;
  } else if (StartsWith(line, "PCTILES") || StartsWith(line, "PERCENTILES")) {
    std::string rest = line;
    SplitFirstWord(rest);
    const std::vector<std::string> words = Words(rest);
    if (words.size() > static_cast<std::size_t>(MaxDataItems))
      HaltWithMessage("At most " + IntToStr(MaxDataItems) + " percentiles can be given.");
    int n = 0;
    for (const std::string& w : words) {
      Real v;
      if (!TryStrToReal(w, v)) HaltWithMessage("Illegal percentile value in " + line);
      // Written as a negated range so that a NaN, which fails both comparisons, is refused as
      // well.
      if (!(v >= 0 && v <= 1))
        HaltWithMessage("The percentile level " + w + " in " + line + " (" +
                        LineLocation(file) + ") is not a probability from 0 to 1.");
      // Levels are stored from index 1, so "PCTILES 0.1 0.5" fills Levels[1] and Levels[2] and
      // leaves n at 2.
      DataSet.Levels[static_cast<std::size_t>(++n)] = v;
    }
    DataSet.PctileCount = n;
  } else if (StartsWith(line, "BINEDGES")) {
    std::string rest = line;
    SplitFirstWord(rest);
    const std::vector<std::string> words = Words(rest);
    if (words.size() > static_cast<std::size_t>(MaxDataItems) + 1)
      HaltWithMessage("At most " + IntToStr(MaxDataItems) + " bins can be given.");
    int i = 0;
    for (const std::string& w : words) {
      Real v;
      if (!TryStrToReal(w, v)) HaltWithMessage("Illegal HiBinEdge value in " + line);
      DataSet.BinEdges[static_cast<std::size_t>(i++)] = v;
    }
    // Edges are stored from index 0, and i ends as their number: "BINEDGES 0 1 2 5" stores four
    // edges and gives 3 bins. EdgesGivenBins keeps that 3 even if CHISQUAREGOFNBINS changes
    // BinCount later.
    DataSet.BinCount = i - 1;
    DataSet.EdgesGivenBins = DataSet.BinCount;
  } else if (StartsWith(line, "CHISQUAREGOFNBINS")) {
    int n;
    if (!TryInt16(argument, n) || n > MaxDataItems)
      HaltWithMessage("Illegal value for ChiSquareGOF: " + argument);
    DataSet.BinCount = n;
  } else if (StartsWith(line, "CHISQUAREGOFBINSEQUALINP")) {
    s.GofBinsEqualInP = true;
  } else if (StartsWith(line, "CHISQUAREGOFBINSEQUALINX")) {
    s.GofBinsEqualInP = false;
  } else {
    for (const IntSetting& f : kFormatSettings) {
      if (StartsWith(line, f.keyword)) {
        s.*f.field = static_cast<int16_t>(
            Int16OrHalt(argument, std::string("Illegal value for ") + f.name + ": "));
        return true;
      }
    }
    return false;
  }
  return true;
}

void DoCommand(TextReader* file, const std::string& rawLine) {
  const std::string raw = rawLine;
  const PreparedLine p = PrepareCommandLine(raw);
  if (p.line.empty()) return;
  const std::string& line = p.line;
  const std::string& argument = p.argument;
  if (DoFitCommand(file, line, argument)) return;
  RunSettingsRecord& s = RunSettings;
  // Only the first word of line is upper-cased, so the SEED commands, whose later words matter
  // too, are matched against a copy in capitals. argument still holds the file name in its own
  // case.
  const std::string upper = UpperCased(line);
  if (StartsWith(line, "TITLE")) {
    // "TITLE " takes 6 characters, so "TITLE My run" leaves "My run"; a bare TITLE clears the
    // title.
    s.Title = line.size() > 6 ? line.substr(6) : std::string();
  } else if (StartsWith(line, "COMMENT")) {
    // This line was already cleaned with the old marker; the new one holds from the next line on.
    s.CommentMarker = argument;
  } else if (line == "END") {
    // END has to be the whole line, unlike the prefixes around it. On the command line it is
    // accepted but does nothing, as there is no file to stop.
    if (file != nullptr) ParametersFileEnded = true;
  } else if (StartsWith(line, "GOTO ") || StartsWith(line, "GO TO ")) {
    // The blank in the test means that a GOTO without a label does not match and is reported as
    // unrecognised.
    GoToLabel(file, line, argument);
  } else if (StartsWith(line, "INTEGRALPRECIS")) {
    SetIntegralPrecision(StrToReal(argument));
  } else if (StartsWith(line, "INVERSEPRECISIONP")) {
    SetInversePrecisionP(StrToReal(argument));
  } else if (StartsWith(line, "INVERSEPRECISIONX")) {
    SetInversePrecisionX(StrToReal(argument));
  } else if (StartsWith(line, "NOWARNINGS")) {
    NoWarnings = true;
  } else if (StartsWith(line, "OUTFILE")) {
    if (argument.empty()) HaltWithMessage("OUTFILE needs a base name for the report files.");
    s.OutputBaseName = argument;
    s.BaseNameAutomatic = false;
  } else if (StartsWith(line, "APPENDOUTFILE") || StartsWith(line, "APPENDNAME")) {
    s.OutputBaseName += argument;
  } else if (StartsWith(upper, "SEED START ")) {
    s.SeedStartFile = argument;
  } else if (StartsWith(upper, "SEED SAVE START")) {
    s.SeedSaveStartFile = argument;
  } else if (StartsWith(upper, "SEED SAVE END")) {
    s.SeedSaveEndFile = argument;
  } else if (StartsWith(line, "SAVEEVERYSEED")) {
    s.SaveEverySeed = true;
  } else if (StartsWith(line, "MISSINGVALUE")) {
    s.MissingValue = StrToReal(argument);
  } else if (StartsWith(line, "THREADS")) {
    int n = 0;
    if (!ParseThreadCount(argument, n))
      HaltWithMessage("Illegal value for THREADS at " + LineLocation(file) + ": \"" + argument +
                      "\" (a whole number from 1 to " + IntToStr(MaxThreads) + " is needed).");
    s.Threads = n;
  } else if (StartsWith(line, "APPENDFILE")) {
    s.AppendToOutput = true;
  } else if (StartsWith(line, "OVERWRITE")) {
    s.AppendToOutput = false;
  } else {
    UnrecognisedLine(file, raw);
  }
}

void RunArguments(const std::vector<std::string>& args) {
  CurrentArgument = 0;
  for (const std::string& arg : args) {
    ++CurrentArgument;
    if (!arg.empty() && arg[0] == '@') {
      std::string rest = arg.substr(1);
      std::string name = rest, label;
      std::size_t open = rest.find('(');
      // "@demo(part2)" gives the name "demo" and the label "part2". Without a closing parenthesis
      // the label runs to the end of the argument; with an empty one the file is read from the
      // top.
      if (open != std::string::npos) {
        name = rest.substr(0, open);
        std::size_t close = rest.find(')', open + 1);
        label = rest.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                 : close - open - 1);
      }
      // "@demo.rsp" names demo.rsp when there is no demo.rsp.rsp.
      std::string fileName = name + ".rsp";
      // When this applies, name is cut as well, so that the report base name becomes "demo"
      // without the extension. The size test makes sure that something is left in front of ".rsp".
      if (name.size() > 4 && SameTextNoCase(name.substr(name.size() - 4), ".rsp") &&
          !FileExists(fileName) && FileExists(name)) {
        fileName = name;
        name.resize(name.size() - 4);
      }
      RunSettingsRecord& s = RunSettings;
      if (s.BaseNameAutomatic) {
        // The first file's name replaces "Kestrum", later ones are added: "@a" and "@b" give "ab",
        // or "axb" if a.rsp read the data file x.dat in between.
        if (s.OutputBaseName == "Kestrum")
          s.OutputBaseName = name;
        else
          s.OutputBaseName += name;
      }
      TextReader file;
      if (!file.Open(fileName)) HaltWithMessage("Could not find parameters file " + fileName);
      if (label.empty())
        Con().WriteLn("Reading parameters from " + fileName);
      else
        Con().WriteLn("Reading parameters from " + fileName + " at " + label);
      // Clears an END from an earlier file, which would otherwise stop this one before its first
      // line.
      ParametersFileEnded = false;
      // The label goes through the GOTO command, so the loop below starts at the line after it,
      // and a label that is not found halts the run.
      if (!label.empty()) DoCommand(&file, "GoTo " + label);
      std::string line;
      while (!ParametersFileEnded && file.ReadLine(line)) {
        CutToTextLength(line);
        DoCommand(&file, line);
      }
      file.Close();
    } else {
      std::string command = arg;
      // "PCTILES_0.1_0.5" becomes "PCTILES 0.1 0.5". A file name given this way cannot keep an
      // underscore.
      for (char& c : command)
        if (c == '_') c = ' ';
      CutToTextLength(command);
      DoCommand(nullptr, command);
    }
  }
}

}  // namespace kestrum
