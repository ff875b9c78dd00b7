#include "app/MainLoop.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/Commands.hpp"
#include "app/DataInput.hpp"
#include "app/GoodnessOfFit.hpp"
#include "app/RunSettings.hpp"
#include "app/UnitSettings.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/ChiSquare.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Files.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

void ResetApplication() {
  ResetRunSettings();
  ResetUnitSettings();
  AllocateDataSet();
  ParametersFileEnded = false;
  DataWereRead = false;
}

namespace {

// The two report files. They are buffered streams, flushed after every data
// set; whichever way the run ends, the destructors flush and close them.
struct Reports {
  std::ofstream text;
  std::ofstream tab;
  bool textOn = false;
  bool tabOn = false;
  int fits = 0;     // fits asked for: distributions times data sets
  int skipped = 0;  // of those, the ones that did not run
};

// Settles a report's name and mode, asking about an existing file; nothing is
// opened yet, so an answer that ends the run leaves every file as it was.
OutputFileChoice ChooseReport(const std::string& name) {
  if (RunSettings.AppendToOutput) return {name, FileExists(name)};  // a missing file is created
  return ChooseOutputFile(name);
}

// What the interrupt handler needs to know, kept where a signal handler may
// read it: the reports opened empty (which it removes when no data set was
// finished, so that an interrupted run leaves no empty report behind to stop
// the next run at the overwrite question) and whether a data set was
// finished.
constexpr std::size_t MaxReportPath = 4096;
char emptyReports[2][MaxReportPath];
volatile std::sig_atomic_t emptyReportCount = 0;
volatile std::sig_atomic_t dataSetsFinished = 0;

void OnInterrupt(int signal) {
  if (dataSetsFinished == 0)
    for (int i = 0; i < emptyReportCount; ++i) unlink(emptyReports[i]);
  // Only calls that are safe in a signal handler: the finished data sets are
  // already written out, and the data set in progress is dropped whole.
  const char text[] =
      "\nKestrum interrupted: the reports hold the data sets finished before the "
      "interrupt.\n";
  const char* p = text;
  std::size_t left = sizeof(text) - 1;
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  _exit(128 + signal);
}

void CatchInterrupts(bool on) {
  if (!on) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    emptyReportCount = 0;
    return;
  }
  emptyReportCount = 0;
  dataSetsFinished = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Notes a report that holds nothing yet, for the interrupt handler.
void NoteReportOpened(std::ofstream& file, const std::string& name) {
  file.seekp(0, std::ios::end);
  const bool empty = file.tellp() == std::streampos(0);
  if (!empty || name.size() >= MaxReportPath || emptyReportCount >= 2) return;
  std::memcpy(emptyReports[emptyReportCount], name.c_str(), name.size() + 1);
  emptyReportCount = emptyReportCount + 1;
}

// Writes out what a report holds so far, so that a data set once finished
// survives whatever ends the run later.
void FlushReport(std::ofstream& file) {
  if (!file.is_open()) return;
  file.flush();
  if (file.fail()) RunTimeInputError("could not write to a report file");
}

void CloseReport(std::ofstream& file) {
  if (!file.is_open()) return;
  file.close();
  if (file.fail()) RunTimeInputError("could not finish writing a report file");
}

int FreeParameters(const std::string& fitControl) {
  int n = 0;
  for (char c : fitControl)
    if (c != 'F' && c != 'f') ++n;
  return n;
}

// Writes the parameters: the description to the text report, each value to
// the tab report.
void BestParameters(Reports& r, int g, GenericRV& rv) {
  const RunSettingsRecord& s = RunSettings;
  if (r.textOn)
    r.text << "Best fitting parameters for distribution " << g << ": " << rv.Description << '\n';
  if (r.tabOn)
    for (int16_t i = 1; i <= rv.NParms; ++i) r.tab << FmtReal(rv.ithParm(i), 0, s.ParmDP) << '\t';
}

void MomentsReport(Reports& r, GenericRV& rv) {
  const RunSettingsRecord& s = RunSettings;
  const int n = DataSet.ScoreCount;
  std::vector<Real> predicted(static_cast<std::size_t>(n) + 1);
  // A moment the family reports as not existing (warning 7) is shown as
  // such, never as the number returned with the warning.
  std::vector<char> missing(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    LastWarningCode = 0;
    // The values the fit matches: the mean, the family's variance, then the
    // central moments.
    predicted[k] = i == 1 ? rv.Mean() : i == 2 ? rv.Variance() : rv.CenMoment(static_cast<int16_t>(i));
    missing[k] = LastWarningCode == 7;
  }
  if (r.textOn) {
    r.text << "Sum of squared errors: " << FmtReal(LastFitError, s.ErrorWid, s.ErrorDP) << '\n';
    r.text << "Moment      Observed      Predicted\n";
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const std::string label = i == 1 ? "Mean" : i == 2 ? "Var " : FmtInt(i, 4);
      r.text << label << "      " << FmtReal(DataSet.Scores[k], 10, 3)
             << (missing[k] ? FmtText("does not exist", 15) : FmtReal(predicted[k], 15, 3)) << '\n';
    }
  }
  if (r.tabOn) {
    r.tab << FmtReal(LastFitError, s.ErrorWid, s.ErrorDP) << '\t';
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      r.tab << FmtReal(DataSet.Scores[k], s.ScoreWid, s.ScoreDP) << '\t'
            << (missing[k] ? FmtText("NA", s.ScoreWid) : FmtReal(predicted[k], s.ScoreWid, s.ScoreDP));
      if (i < n) r.tab << '\t';
    }
  }
}

void PercentilesReport(Reports& r, GenericRV& rv) {
  const RunSettingsRecord& s = RunSettings;
  const int n = DataSet.PctileCount;
  std::vector<Real> predicted(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i)
    predicted[static_cast<std::size_t>(i)] = rv.CDF(DataSet.Scores[static_cast<std::size_t>(i)]);
  if (r.textOn) {
    r.text << "Sum of squared errors: " << FmtReal(LastFitError, s.ErrorWid, s.ErrorDP) << '\n';
    r.text << FmtText(" ", s.ScoreWid + (2 * s.ProbWid - 9) / 2) << "Percentiles\n";
    r.text << FmtText("Value", s.ScoreWid) << FmtText("Observed", s.ProbWid + 1)
           << FmtText("Predicted", s.ProbWid + 1) << '\n';
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      r.text << FmtReal(DataSet.Scores[k], s.ScoreWid, s.ScoreDP) << ' '
             << FmtReal(DataSet.Levels[k], s.ProbWid, s.ProbDP) << ' '
             << FmtReal(predicted[k], s.ProbWid, s.ProbDP) << '\n';
    }
  }
  if (r.tabOn) {
    r.tab << FmtReal(LastFitError, 0, s.ErrorDP) << '\t';
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      r.tab << FmtReal(DataSet.Scores[k], 0, s.ScoreDP) << '\t'
            << FmtReal(DataSet.Levels[k], 0, s.ProbDP) << '\t'
            << FmtReal(predicted[k], 0, s.ProbDP);
      if (i < n) r.tab << '\t';
    }
  }
}

// p value of a chi-square statistic with df degrees of freedom; false when
// there is none (df <= 0, or the distribution refuses df).
bool ChiSquarePValue(Real chi, int df, Real& p) {
  if (df <= 0) return false;
  ChiSquareRV dist;
  dist.Init(static_cast<Real>(df));
  if (!dist.Initialized) return false;
  p = 1 - dist.CDF(chi);
  return true;
}

// True when the bins can carry a goodness-of-fit test: their edges rise
// strictly, and every edge between two bins is a finite number. A fitted
// distribution that lies wholly beyond the range of the numbers (LogNormal
// with a Mu of 30000, say) has all its quantiles at infinity, and a table of
// one bin from inf to inf would report a perfect fit.
bool BinsAreUsable(int b, const Real edges[]) {
  if (b < 1 || std::isnan(edges[0]) || edges[0] == INFINITY || edges[b] == -INFINITY)
    return false;
  for (int i = 1; i <= b; ++i) {
    if (!(edges[i] > edges[i - 1])) return false;
    if (i < b && !std::isfinite(edges[i])) return false;
  }
  return true;
}

// The table of observed and expected bin counts and the chi-square test; the
// expected counts are the ones the statistic uses, so the table reproduces it.
// likelihoodFit: the bins were built after a likelihood fit, and bin 1 holds
// everything up to its upper edge. Otherwise (the chi-square fit) a bin holds
// only what lies between its edges, and when the observed proportions leave
// some mass unaccounted for, the statistic adds a bin above the last edge,
// which the table shows up to the distribution's upper bound.
void ChiSquareReport(Reports& r, GenericRV& rv, const std::string& fitControl,
                     bool likelihoodFit) {
  const RunSettingsRecord& s = RunSettings;
  const int n = DataSet.ObsCount;
  const int b = DataSet.BinCount;
  const Real* edges = DataSet.BinEdges.data();
  const Real* props = DataSet.Levels.data();
  if (!BinsAreUsable(b, edges)) {
    if (r.textOn)
      r.text << "ChiSquare undefined: the bins from " << ShortRealToStr(edges[0]) << " to "
             << ShortRealToStr(edges[b]) << " have no finite, rising edges.\n";
    if (r.tabOn) r.tab << "NA\tNA\tNA";
    return;
  }
  const Real sum = likelihoodFit ? GofChiSquare(rv, b, edges, props)
                                 : rv.BinsChiSquare(b, edges, props);
  const Real chi = sum * n;
  if (r.textOn) {
    const int countWidth = s.CountWid + s.CountDP;
    r.text << FmtText("Range", 2 * s.ScoreWid + 4) << FmtText("Observed", countWidth + 2)
           << FmtText("Predicted", countWidth + 2) << '\n';
    auto row = [&](Real lo, Real hi, Real observed, Real expected) {
      r.text << FmtReal(lo, s.ScoreWid, s.ScoreDP) << " to " << FmtReal(hi, s.ScoreWid, s.ScoreDP)
             << ": " << FmtInt(std::llround(n * observed), countWidth) << ' '
             << FmtReal(n * expected, countWidth + 1, s.CountDP) << '\n';
    };
    Real observedSum = 0;
    for (int i = 1; i <= b; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const Real p = likelihoodFit ? GofBinProbability(rv, i, edges)
                                   : rv.CDF(edges[k]) - rv.CDF(edges[k - 1]);
      row(edges[k - 1], edges[k], props[k], p);
      observedSum += props[k];
    }
    if (!likelihoodFit && observedSum < 1 - GofProportionSumTolerance)
      row(edges[b], rv.GetUpperBound(), 1 - observedSum, 1 - rv.CDF(edges[b]));
  }
  // The parameters the fit moved: those it packed into its search (a letter
  // beyond the family's parameters moves nothing).
  const int df = b - (LastFitSummary.Valid ? LastFitSummary.FreeCount : FreeParameters(fitControl)) - 1;
  Real p = 0;
  const bool hasP = ChiSquarePValue(chi, df, p);
  if (r.textOn) {
    r.text << "ChiSquare = " << FmtReal(chi, 10, 4) << " with " << df
           << " degrees of freedom ";
    if (hasP)
      r.text << "(p=" << FmtReal(p, 5, 3) << ")\n";
    else
      r.text << "(p undefined)\n";
  }
  if (r.tabOn)
    r.tab << FmtReal(chi, 0, s.ErrorDP) << '\t' << df << '\t'
          << (hasP ? FmtReal(p, 0, s.ProbDP) : std::string("NA"));
}

// How the fit's search ended: its stop rule, the error evaluations and the
// restarts, then a warning line for each sign that the result may fall short
// of the optimum.
void SearchEndReport(std::ostream& text, GenericRV& rv) {
  const FitSummary& f = LastFitSummary;
  if (!f.Valid) return;
  text << "Search ended: " << f.Message << " (" << f.Evaluations
       << (f.Evaluations == 1 ? " error evaluation, " : " error evaluations, ") << f.Restarts
       << (f.Restarts == 1 ? " restart)" : " restarts)") << '\n';
  if (f.Message == "Reached max number of function evaluations.")
    text << "Warning: the search stopped at its limit of error evaluations; the fit may not be the best.\n";
  if (f.RestartMattered)
    text << "Warning: restarting the search lowered the error by " << RealToStr(f.RestartGain)
         << "; the first search had stalled.\n";
  for (const auto& [parm, limit] : f.AtLimit)
    text << "Warning: parameter " << parm << " (" << RealToStr(rv.ithParm(parm))
         << ") ended at the limit " << RealToStr(limit) << " of its range.\n";
}

// True when the current data set holds nothing to fit (a data line whose
// values were all missing, for example).
bool DataSetIsEmpty() {
  switch (RunSettings.FitKind) {
    case MomentsFitKind: return DataSet.ScoreCount < 1;
    case LikelihoodFitKind: return DataSet.ObsCount < 1;
    case PercentilesFitKind: return DataSet.PctileCount < 1;
    case ChiSquareFitKind: return DataSet.BinCount < 1 || DataSet.ObsCount < 1;
    default: return false;
  }
}

void FitOne(Reports& r, int d, int g) {
  const RunSettingsRecord& s = RunSettings;
  DistributionEntry& entry = DistributionList.Entries[static_cast<std::size_t>(g)];
  Con().Write("...Fitting data set " + FmtInt(d, 3) + ", distribution " + FmtInt(g, 3) + "...");
  Con().Flush();
  CurrentDistributionNumber = static_cast<int16_t>(g);
  std::unique_ptr<GenericRV> rv;
  const bool empty = DataSetIsEmpty();
  const bool made = !empty && MakeDistributionOK(rv, entry.Spec) && rv != nullptr;
  if (r.tabOn && g > 1) r.tab << '\t';
  ++r.fits;
  if (empty || !made) ++r.skipped;
  if (empty) {
    if (r.textOn)
      r.text << "Distribution " << g << " is skipped: data set " << d << " holds no data.\n\n";
    Con().Write("skipped: the data set holds no data.");
  } else if (!made) {
    // Nothing to fit: the distribution text's warnings are on the console.
    if (r.textOn)
      r.text << "Distribution " << g << " (" << entry.Spec
             << ") could not be made, so it is skipped for this data set.\n\n";
    Con().Write("skipped: the distribution could not be made.");
  } else {
    if (entry.FitControlText.empty())
      entry.FitControlText = rv->FitControl.substr(0, MaxFitControlLength);
    const std::string& fc = entry.FitControlText;
    LastFitSummary = FitSummary{};
    switch (s.FitKind) {
      case MomentsFitKind:
        rv->MomentFit(DataSet.ScoreCount, DataSet.Scores.data(), fc);
        BestParameters(r, g, *rv);
        MomentsReport(r, *rv);
        break;
      case LikelihoodFitKind:
        rv->MLFit(DataSet.ObsCount, DataSet.Scores.data(), fc);
        BestParameters(r, g, *rv);
        if (r.textOn)
          r.text << "-2 Ln(Likelihood): " << FmtReal(2 * LastFitError, s.ErrorWid, s.ErrorDP)
                 << '\n';
        if (r.tabOn) r.tab << FmtReal(LastFitError, 0, s.ErrorDP) << '\t';
        if (DataSet.ObsCount >= 25 || DataSet.BinCount >= 0) {
          const int b = BuildGofBins(*rv, DataSet.ObsCount, DataSet.BinCount,
                                     s.GofBinsEqualInP, DataSet.BinEdges.data(),
                                     DataSet.Scores.data());
          DataSet.BinCount = b;
          if (b >= 1) {
            CountIntoBins(DataSet.ObsCount, DataSet.Scores.data(), b, DataSet.BinEdges.data(),
                          DataSet.Levels.data());
            ChiSquareReport(r, *rv, fc, true);
          }
        }
        break;
      case PercentilesFitKind:
        rv->PctileFit(DataSet.PctileCount, DataSet.Scores.data(), DataSet.Levels.data(), fc);
        BestParameters(r, g, *rv);
        PercentilesReport(r, *rv);
        break;
      case ChiSquareFitKind:
        rv->ChiSqFit(DataSet.BinCount, DataSet.BinEdges.data(), DataSet.Levels.data(), fc);
        BestParameters(r, g, *rv);
        ChiSquareReport(r, *rv, fc, false);
        break;
      default:
        break;
    }
    if (r.textOn) {
      SearchEndReport(r.text, *rv);
      const SearchDescriptor& sd = SearchDescriptors[static_cast<std::size_t>(g)];
      if (d == 1 || sd.Mode != SearchMode::Simplex)
        ReportSearch(sd, r.text, "Distribution " + IntToStr(g));
      r.text << '\n';
    }
  }
  if (r.tabOn && g == DistributionList.Count) r.tab << '\n';
  rv.reset();
  // Ends the "...Fitting" line unless a message of the fit already did.
  if (Con().CursorColumn() != 1) Con().WriteLn();
}

void DataSetLoop(Reports& r) {
  const RunSettingsRecord& s = RunSettings;
  int d = 0;
  do {
    ++d;
    if (r.tabOn) r.tab << d << '\t';
    if (r.textOn && !s.SingleDataSet) r.text << "** Data set " << d << ":\n";
    for (int g = 1; g <= DistributionList.Count; ++g) FitOne(r, d, g);
    if (r.tabOn && DistributionList.Count == 0) r.tab << '\n';
    FlushReport(r.text);
    FlushReport(r.tab);
    Con().Flush();
    dataSetsFinished = dataSetsFinished + 1;
    if (!s.SingleDataSet) ReadNextDataSet();
  } while (!DataSet.EndOfData && !s.SingleDataSet);
}

void Banner() {
  Con().SetColor(TextColor::Cyan);
  Con().Write("Kestrum " KESTRUM_VERSION ": fits probability distributions to data");
  Con().SetColor(TextColor::White);
  Con().WriteLn();
}

void Usage() {
  Con().WriteLn("Kestrum " KESTRUM_VERSION ": fits probability distributions to data");
  Con().WriteLn();
  Con().WriteLn("Usage:");
  Con().WriteLn("  kestrum @name          run the commands of the parameters file name.rsp");
  Con().WriteLn("  kestrum @name(label)   start after the line that holds only the label");
  Con().WriteLn("  kestrum COMMAND ...    any other argument is one command, with underscores");
  Con().WriteLn("                         for blanks (for example OUTFILE_results)");
  Con().WriteLn("  kestrum --families     list the distribution families and their parameters");
  Con().WriteLn("  kestrum --help, -h     show this text (also with no arguments)");
  Con().WriteLn("  kestrum --version      show the version");
  Con().WriteLn();
  Con().WriteLn("The reports go to BASE.txt (the text report, on by default) and BASE.tab");
  Con().WriteLn("(the tab-separated report, with TABOUTPUT). BASE is the name of the parameters");
  Con().WriteLn("file, with the name of the data file (less its extension) added when it");
  Con().WriteLn("differs; OUTFILE name sets BASE to name.");
  Con().WriteLn();
  Con().WriteLn("Exit codes: 0 every fit ran; 1 program error or bad number in a command;");
  Con().WriteLn("2 a file could not be read or written; 3 bad input or no answer at a prompt;");
  Con().WriteLn("4 the run ended but a fit was skipped or none was asked for; 5 quit at a prompt.");
}

// The rule a parameter of a family's table keeps, for the listing.
std::string Constraint(const ParmRow& row, const std::vector<std::string>& names) {
  std::string rule;
  switch (row.Form) {
    case ParmForm::Plain: rule = "any value"; break;
    case ParmForm::LowerBounded: rule = "> " + RealToStr(row.Lo); break;
    case ParmForm::Bounded: rule = RealToStr(row.Lo) + " to " + RealToStr(row.Hi); break;
    case ParmForm::AboveParm:
      rule = "> " + (row.Other >= 1 && static_cast<std::size_t>(row.Other) <= names.size()
                         ? names[static_cast<std::size_t>(row.Other - 1)]
                         : "parameter " + IntToStr(row.Other));
      break;
    case ParmForm::Component: return "a distribution";
  }
  if (row.Rounding != ParmRounding::None) rule += ", whole number";
  return rule;
}

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from <= text.size() && !text.empty()) {
    const std::size_t comma = text.find(',', from);
    names.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return names;
}

// Each family with its parameters, its default fit-control letters and, for
// a family whose parameters are all its own values, the rule each keeps.
void Families() {
  Con().WriteLn("Distribution families (" + IntToStr(FamilyRegistry.Count()) +
                "), with their parameters, their default fit-control letters (F fixed, "
                "any other letter searched; I marks a whole number) and the range the search "
                "keeps each parameter in:");
  const std::vector<std::string> listing = FamilyListing();
  for (int i = 1; i <= FamilyRegistry.Count(); ++i) {
    const FamilyEntry& e = FamilyRegistry.Entry(i);
    std::string line = "  " + listing[static_cast<std::size_t>(i - 1)];
    std::unique_ptr<GenericRV> rv;
    if (e.CreateDefault) e.CreateDefault(rv);
    if (rv != nullptr && !rv->FitControl.empty()) line += "  letters " + rv->FitControl;
    const std::vector<std::string> names = SplitNames(e.ParmNames);
    const ParmTable* table = rv != nullptr ? rv->Parameters : nullptr;
    if (table != nullptr && !table->Rows.empty() && table->Rows.size() == names.size() &&
        std::none_of(table->Rows.begin(), table->Rows.end(),
                     [](const ParmRow& r) { return r.Form == ParmForm::Component; })) {
      std::string rules;
      for (std::size_t k = 0; k < names.size(); ++k)
        rules += (k > 0 ? "; " : "") + names[k] + " " + Constraint(table->Rows[k], names);
      line += "  (" + rules + ")";
    }
    Con().WriteLn(line);
  }
}

// The line that says why a run that ended is not a complete success; empty
// when every requested fit ran.
std::string IncompleteRunLine(const Reports& r) {
  if (RunSettings.FitKind == NoFit)
    return "Nothing was fitted: no fit command (MOMENTFIT, MLEFIT, PCTILEFIT or CHISQFIT) "
           "was given.";
  if (DistributionList.Count == 0)
    return "Nothing was fitted: no distribution was given (NDISTS).";
  if (r.skipped > 0)
    return "Not every fit ran: " + IntToStr(r.skipped) + " of " + IntToStr(r.fits) +
           (r.fits == 1 ? " fit was" : " fits were") + " skipped.";
  return {};
}

void ReportsWritten(const std::vector<OutputFileChoice>& written) {
  if (written.empty()) return;
  std::string line = written.size() == 1 ? "Report written: " : "Reports written: ";
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i > 0) line += ", ";
    line += written[i].name;
    if (written[i].append) line += " (appended to)";
  }
  Con().WriteLn(line);
}

void ClosingMessage() {
  Con().WriteLn();
  Con().WriteLn("Kestrum terminated normally.");
  Con().WriteLn();
}

}  // namespace

int RunKestrum(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--version") {
    Con().WriteLn("Kestrum " KESTRUM_VERSION);
    Con().Flush();
    return ExitNormal;
  }
  if (args.empty() || (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))) {
    Usage();
    Con().Flush();
    return ExitNormal;
  }
  if (args.size() == 1 && args[0] == "--families") {
    Families();
    Con().Flush();
    return 0;
  }
  int code = 0;
  try {
    Banner();
    ResetApplication();
    RunArguments(args);
    Reports reports;
    CatchInterrupts(true);
    const RunSettingsRecord& s = RunSettings;
    // Every question about existing reports is asked before any report is
    // opened, so an answer that ends the run changes no file.
    std::vector<OutputFileChoice> chosen;
    OutputFileChoice textChoice, tabChoice;
    if (s.TextOutput) chosen.push_back(textChoice = ChooseReport(s.OutputBaseName + ".txt"));
    if (s.TabOutput) chosen.push_back(tabChoice = ChooseReport(s.OutputBaseName + ".tab"));
    if (s.TextOutput) {
      OpenChosenFile(reports.text, textChoice);
      NoteReportOpened(reports.text, textChoice.name);
      reports.textOn = true;
      if (!s.Title.empty()) reports.text << "Title:\n  " << s.Title << "\n\n";
    }
    if (s.TabOutput) {
      OpenChosenFile(reports.tab, tabChoice);
      NoteReportOpened(reports.tab, tabChoice.name);
      reports.tabOn = true;
    }
    DataSetLoop(reports);
    DataSet.DataFile.Close();
    CloseReport(reports.text);
    CloseReport(reports.tab);
    ReportsWritten(chosen);
    const std::string incomplete = IncompleteRunLine(reports);
    if (!incomplete.empty()) {
      Con().WriteLn(incomplete);
      code = ExitIncomplete;
    }
    ClosingMessage();
  } catch (const RunStop& stop) {
    code = stop.exitCode;
  } catch (const std::bad_alloc&) {
    StartOwnLine();
    Con().WriteLn("Unable to allocate RAM: Structure too large or insufficient RAM.");
    code = ExitProgramError;
  } catch (const std::exception& e) {
    // No library exception ends the program unannounced: it is a run-time
    // error like a failed read.
    StartOwnLine();
    Con().WriteLn(std::string("Run-time error: ") + e.what());
    code = ExitIOError;
  }
  CatchInterrupts(false);
  DataSet.DataFile.Close();
  Con().Flush();
  return code;
}

}  // namespace kestrum
