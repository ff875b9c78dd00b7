#include "app/DataSetFits.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <sstream>

#include "app/DataInput.hpp"
#include "app/FitExtras.hpp"
#include "app/GoodnessOfFit.hpp"
#include "app/HtmlReport.hpp"
#include "app/RunSettings.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/ChiSquare.hpp"
#include "estimation/FitThreadState.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"
#include "support/ThreadPool.hpp"

namespace kestrum {

namespace {

// from[0..top] followed by zeros up to size elements (at least one); only the
// zeros are written beside the copy.
std::vector<Real> CopyPrefix(const ZeroedReals& from, int top, std::size_t size) {
  const std::size_t room = std::max<std::size_t>(size, 1);
  const std::size_t n =
      std::min({from.size(), room, static_cast<std::size_t>(std::max(top, 0)) + 1});
  std::vector<Real> to;
  to.reserve(room);
  to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
  to.resize(room, 0.0L);
  return to;
}

}  // namespace

bool DataSetInput::IsEmpty() const {
  switch (RunSettings.FitKind) {
    case MomentsFitKind: return ScoreCount < 1;
    case LikelihoodFitKind: return ObsCount < 1;
    case PercentilesFitKind: return PctileCount < 1;
    case ChiSquareFitKind: return BinCount < 1 || ObsCount < 1;
    default: return false;
  }
}

DataSetInput TakeDataSet(int number) {
  DataSetInput in;
  in.Number = number;
  in.ScoreCount = DataSet.ScoreCount;
  in.ObsCount = DataSet.ObsCount;
  in.PctileCount = DataSet.PctileCount;
  in.BinCount = DataSet.BinCount;
  const auto size = [](int top) { return static_cast<std::size_t>(std::max(top, 0)) + 2; };
  switch (RunSettings.FitKind) {
    case MomentsFitKind:
      in.Scores = CopyPrefix(DataSet.Scores, in.ScoreCount, size(in.ScoreCount));
      break;
    case LikelihoodFitKind:
      // The goodness-of-fit bins are built by the fits, which make room.
      in.Scores = CopyPrefix(DataSet.Scores, in.ObsCount, size(in.ObsCount));
      break;
    case PercentilesFitKind:
      in.Scores = CopyPrefix(DataSet.Scores, in.PctileCount, size(in.PctileCount));
      in.Levels = CopyPrefix(DataSet.Levels, in.PctileCount, size(in.PctileCount));
      break;
    case ChiSquareFitKind:
      in.BinEdges = CopyPrefix(DataSet.BinEdges, in.BinCount, size(in.BinCount));
      in.Levels = CopyPrefix(DataSet.Levels, in.BinCount, size(in.BinCount));
      break;
    default:
      break;
  }
  return in;
}

namespace {

// The report text of one data set as it is built.
struct Builder {
  std::ostringstream text;
  std::ostringstream tab;
  bool textOn = false;
  bool tabOn = false;
  bool csvOn = false;
  int csvParameters = 0;
};

int FreeParameters(const std::string& fitControl) {
  int n = 0;
  for (char c : fitControl)
    if (c != 'F' && c != 'f') ++n;
  return n;
}

// Writes the parameters: the description to the text report, each value to
// the tab report.
void BestParameters(Builder& r, int g, GenericRV& rv) {
  const RunSettingsRecord& s = RunSettings;
  if (r.textOn)
    r.text << "Best fitting parameters for distribution " << g << ": " << rv.Description << '\n';
  if (r.tabOn)
    for (int16_t i = 1; i <= rv.NParms; ++i) r.tab << FmtReal(rv.ithParm(i), 0, s.ParmDP) << '\t';
}

void MomentsReport(Builder& r, GenericRV& rv, const DataSetInput& data, Real error) {
  const RunSettingsRecord& s = RunSettings;
  const int n = data.ScoreCount;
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
    r.text << "Sum of squared errors: " << FmtReal(error, s.ErrorWid, s.ErrorDP) << '\n';
    r.text << "Moment      Observed      Predicted\n";
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const std::string label = i == 1 ? "Mean" : i == 2 ? "Var " : FmtInt(i, 4);
      r.text << label << "      " << FmtReal(data.Scores[k], 10, 3)
             << (missing[k] ? FmtText("does not exist", 15) : FmtReal(predicted[k], 15, 3)) << '\n';
    }
  }
  if (r.tabOn) {
    r.tab << FmtReal(error, s.ErrorWid, s.ErrorDP) << '\t';
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      r.tab << FmtReal(data.Scores[k], s.ScoreWid, s.ScoreDP) << '\t'
            << (missing[k] ? FmtText("NA", s.ScoreWid) : FmtReal(predicted[k], s.ScoreWid, s.ScoreDP));
      if (i < n) r.tab << '\t';
    }
  }
}

void PercentilesReport(Builder& r, GenericRV& rv, const DataSetInput& data, Real error) {
  const RunSettingsRecord& s = RunSettings;
  const int n = data.PctileCount;
  std::vector<Real> predicted(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i)
    predicted[static_cast<std::size_t>(i)] = rv.CDF(data.Scores[static_cast<std::size_t>(i)]);
  if (r.textOn) {
    r.text << "Sum of squared errors: " << FmtReal(error, s.ErrorWid, s.ErrorDP) << '\n';
    r.text << FmtText(" ", s.ScoreWid + (2 * s.ProbWid - 9) / 2) << "Percentiles\n";
    r.text << FmtText("Value", s.ScoreWid) << FmtText("Observed", s.ProbWid + 1)
           << FmtText("Predicted", s.ProbWid + 1) << '\n';
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      r.text << FmtReal(data.Scores[k], s.ScoreWid, s.ScoreDP) << ' '
             << FmtReal(data.Levels[k], s.ProbWid, s.ProbDP) << ' '
             << FmtReal(predicted[k], s.ProbWid, s.ProbDP) << '\n';
    }
  }
  if (r.tabOn) {
    r.tab << FmtReal(error, 0, s.ErrorDP) << '\t';
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      r.tab << FmtReal(data.Scores[k], 0, s.ScoreDP) << '\t'
            << FmtReal(data.Levels[k], 0, s.ProbDP) << '\t'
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
void ChiSquareReport(Builder& r, FitOutcome& fit, const DataSetInput& data, int b,
                     bool likelihoodFit) {
  const RunSettingsRecord& s = RunSettings;
  GenericRV& rv = *fit.Dist;
  const int n = data.ObsCount;
  const Real* edges = data.BinEdges.data();
  const Real* props = data.Levels.data();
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
  const int df =
      b - (fit.Summary.Valid ? fit.Summary.FreeCount : FreeParameters(fit.FitControl)) - 1;
  Real p = 0;
  const bool hasP = ChiSquarePValue(chi, df, p);
  fit.GofBins = b;
  fit.ChiSquare = chi;
  fit.DegreesOfFreedom = df;
  fit.HasP = hasP;
  fit.P = p;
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
void SearchEndReport(std::ostream& text, const FitSummary& f, GenericRV& rv) {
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

// True when one of distributions 1..count starts from random points, which
// draw on the run's one random stream: such fits run one after another.
bool RandomStartsIn(int count) {
  for (int g = 1; g <= count && g <= NSearchDescriptors; ++g)
    if (SearchDescriptors[static_cast<std::size_t>(g)].Mode == SearchMode::RandomSearch) return true;
  return false;
}

// The candidates whose fit searches: those with a free letter, or whose
// letters are not known before they are made. Fits with every parameter
// fixed cost one evaluation each, less than starting threads for them.
int SearchingCandidates() {
  int searching = 0;
  for (int g = 1; g <= DistributionList.Count; ++g) {
    const std::string& letters = DistributionList.Entries[static_cast<std::size_t>(g)].FitControlText;
    if (letters.empty() || letters.find_first_not_of("Ff") != std::string::npos) ++searching;
  }
  return searching;
}

// Candidates are fitted side by side up to this many scores; a larger data
// set is fitted one candidate after another, each likelihood summed on the
// run's threads where that pays.
constexpr int SideBySideScores = 20000;

// A candidate fitted ahead of its report, on whichever thread was free: what
// it wrote to the console on the way and the stop that ended it, if one did.
struct EarlyFit {
  bool Made = false;
  std::string Console;
  std::exception_ptr Stop;
};

// The console line that a candidate's fit begins with.
std::string FittingLine(int d, int g) {
  return "...Fitting data set " + FmtInt(d, 3) + ", distribution " + FmtInt(g, 3) + "...";
}

// Makes distribution g and runs its fit. True when it was made.
bool MakeAndFit(DataSetOutcome& out, FitOutcome& fit) {
  DataSetInput& data = out.Data;
  const int g = fit.Number;
  const DistributionEntry& entry = DistributionList.Entries[static_cast<std::size_t>(g)];
  CurrentDistributionNumber = static_cast<int16_t>(g);
  if (data.IsEmpty() || !MakeDistributionOK(fit.Dist, entry.Spec) || fit.Dist == nullptr) return false;
  GenericRV& rv = *fit.Dist;
  // A family's default letters are the ones its distribution text makes,
  // the same for every data set.
  fit.FitControl = entry.FitControlText.empty() ? rv.FitControl.substr(0, MaxFitControlLength)
                                                : entry.FitControlText;
  const std::string& fc = fit.FitControl;
  LastFitSummary = FitSummary{};
  switch (RunSettings.FitKind) {
    case MomentsFitKind:
      rv.MomentFit(data.ScoreCount, data.Scores.data(), fc);
      break;
    case LikelihoodFitKind:
      rv.MLFit(data.ObsCount, data.Scores.data(), fc);
      break;
    case PercentilesFitKind:
      rv.PctileFit(data.PctileCount, data.Scores.data(), data.Levels.data(), fc);
      break;
    case ChiSquareFitKind:
      rv.ChiSqFit(data.BinCount, data.BinEdges.data(), data.Levels.data(), fc);
      break;
    default:
      return true;
  }
  fit.Criterion = LastFitError;
  fit.Summary = LastFitSummary;
  fit.Search = SearchDescriptors[static_cast<std::size_t>(g)];
  return true;
}

// Fits distribution g to the data set (or takes its early fit) and adds its
// part of the reports. bins: the goodness-of-fit bin count to start from;
// updated.
void FitOne(Builder& r, DataSetOutcome& out, FitOutcome& fit, int& bins, const EarlyFit* early) {
  const RunSettingsRecord& s = RunSettings;
  DataSetInput& data = out.Data;
  const int d = data.Number;
  const int g = fit.Number;
  const DistributionEntry& entry = DistributionList.Entries[static_cast<std::size_t>(g)];
  fit.Spec = entry.Spec;
  // An early fit's console text begins with this line, as it was written
  // before the fit.
  Con().Write(early != nullptr ? early->Console : FittingLine(d, g));
  Con().Flush();
  CurrentDistributionNumber = static_cast<int16_t>(g);
  const bool empty = data.IsEmpty();
  bool made = false;
  if (early != nullptr) {
    if (early->Stop) std::rethrow_exception(early->Stop);
    made = early->Made;
  } else {
    made = MakeAndFit(out, fit);
  }
  if (r.tabOn && g > 1) r.tab << '\t';
  if (empty) {
    fit.Status = FitStatus::NoData;
    fit.Dist.reset();
    ++out.Skipped;
    if (r.textOn)
      r.text << "Distribution " << g << " is skipped: data set " << d << " holds no data.\n\n";
    Con().Write("skipped: the data set holds no data.");
  } else if (!made) {
    fit.Status = FitStatus::NotMade;
    fit.Dist.reset();
    ++out.Skipped;
    // Nothing to fit: the distribution text's warnings are on the console.
    if (r.textOn)
      r.text << "Distribution " << g << " (" << entry.Spec
             << ") could not be made, so it is skipped for this data set.\n\n";
    Con().Write("skipped: the distribution could not be made.");
  } else {
    fit.Status = FitStatus::Fitted;
    GenericRV& rv = *fit.Dist;
    switch (s.FitKind) {
      case MomentsFitKind:
        BestParameters(r, g, rv);
        AddUncertainty(fit, data, r.textOn ? &r.text : nullptr);
        MomentsReport(r, rv, data, fit.Criterion);
        break;
      case LikelihoodFitKind:
        BestParameters(r, g, rv);
        AddUncertainty(fit, data, r.textOn ? &r.text : nullptr);
        if (r.textOn)
          r.text << "-2 Ln(Likelihood): " << FmtReal(2 * fit.Criterion, s.ErrorWid, s.ErrorDP)
                 << '\n';
        if (r.tabOn) r.tab << FmtReal(fit.Criterion, 0, s.ErrorDP) << '\t';
        if (data.ObsCount >= 25 || bins >= 0) {
          // Room for the bins: the count carried over, or about sqrt(n).
          const std::size_t room = static_cast<std::size_t>(std::max(
                                       bins, static_cast<int>(std::sqrt(static_cast<Real>(
                                                 data.ObsCount))) + 1)) + 2;
          if (data.BinEdges.size() < room) data.BinEdges.resize(room, 0.0L);
          if (data.Levels.size() < room) data.Levels.resize(room, 0.0L);
          const int b = BuildGofBins(rv, data.ObsCount, bins, s.GofBinsEqualInP,
                                     data.BinEdges.data(), data.Scores.data());
          bins = b;
          if (b >= 1) {
            CountIntoBins(data.ObsCount, data.Scores.data(), b, data.BinEdges.data(),
                          data.Levels.data());
            ChiSquareReport(r, fit, data, b, true);
          }
        }
        break;
      case PercentilesFitKind:
        BestParameters(r, g, rv);
        AddUncertainty(fit, data, r.textOn ? &r.text : nullptr);
        PercentilesReport(r, rv, data, fit.Criterion);
        break;
      case ChiSquareFitKind:
        BestParameters(r, g, rv);
        AddUncertainty(fit, data, r.textOn ? &r.text : nullptr);
        ChiSquareReport(r, fit, data, data.BinCount, false);
        break;
      default:
        break;
    }
    const SearchDescriptor& sd = fit.Search;
    if (r.textOn) {
      SearchEndReport(r.text, fit.Summary, rv);
      if (d == 1 || sd.Mode != SearchMode::Simplex)
        ReportSearch(sd, r.text, "Distribution " + IntToStr(g));
      r.text << '\n';
    }
  }
  if (r.tabOn && g == DistributionList.Count) r.tab << '\n';
  // Ends the "...Fitting" line unless a message of the fit already did.
  if (Con().CursorColumn() != 1) Con().WriteLn();
}

void FitAll(Builder& r, DataSetOutcome& out) {
  const RunSettingsRecord& s = RunSettings;
  const int d = out.Data.Number;
  if (r.tabOn) r.tab << d << '\t';
  if (r.textOn && !s.SingleDataSet) r.text << "** Data set " << d << ":\n";
  int bins = out.BinCountIn;
  out.BinCountOut = bins;
  out.Fits.clear();
  out.Fits.resize(static_cast<std::size_t>(std::max(DistributionList.Count, 0)));
  for (int g = 1; g <= DistributionList.Count; ++g) out.Fits[static_cast<std::size_t>(g - 1)].Number = g;
  // Several candidates are fitted side by side, each on its own object with
  // the calling thread's fit state and its console text held; the reports
  // are then made one candidate after another, as on one thread.
  std::vector<EarlyFit> early;
  ThreadPool& pool = ThreadPool::Shared();
  if (SearchingCandidates() > 1 && pool.Threads() > 1 && !ThreadPool::InsideLoop() &&
      !RandomStartsIn(DistributionList.Count) && out.Data.ObsCount <= SideBySideScores) {
    early.resize(out.Fits.size());
    const FitThreadState state = FitThreadState::Capture();
    pool.ParallelFor(static_cast<int>(out.Fits.size()), [&](int i) {
      const auto k = static_cast<std::size_t>(i);
      CaptureConsole capture;
      try {
        ScopedFitThreadState guard(state);
        ScopedThreadConsole scope(&capture);
        Con().Write(FittingLine(out.Data.Number, out.Fits[k].Number));
        early[k].Made = MakeAndFit(out, out.Fits[k]);
      } catch (...) {
        early[k].Stop = std::current_exception();
      }
      early[k].Console = capture.Output();
    });
  }
  for (int g = 1; g <= DistributionList.Count; ++g) {
    const auto k = static_cast<std::size_t>(g - 1);
    FitOne(r, out, out.Fits[k], bins, early.empty() ? nullptr : &early[k]);
    out.BinCountOut = bins;
  }
  if (r.tabOn && DistributionList.Count == 0) r.tab << '\n';
  if (s.Comparison && !out.Fits.empty()) {
    out.Comparison = CompareFits(out);
    if (r.textOn) WriteComparisonTable(r.text, out.Comparison, s.SingleDataSet ? 0 : d, s.ErrorDP);
  }
  if (r.csvOn) out.Csv = CsvRowsOf(out, r.csvParameters, s.StandardErrors);
}

}  // namespace

void FitDataSet(DataSetOutcome& out, const ReportsWanted& wanted, bool captureConsole) {
  Builder r;
  r.textOn = wanted.Text;
  r.tabOn = wanted.Tab;
  r.csvOn = wanted.Csv;
  r.csvParameters = wanted.CsvParameters;
  out.Stop = nullptr;
  out.Skipped = 0;
  out.ConsoleCaptured = captureConsole;
  CaptureConsole capture;
  {
    ScopedThreadConsole scope(captureConsole ? &capture : nullptr);
    try {
      FitAll(r, out);
    } catch (...) {
      // A stop inside the fits: what was built so far is kept and written
      // before the stop ends the run, as if the data set had been written
      // while it was fitted.
      out.Stop = std::current_exception();
    }
    // A warning line held back for its repeat count belongs to this data set.
    if (captureConsole) capture.Settle();
  }
  out.Text = r.text.str();
  out.Tab = r.tab.str();
  if (captureConsole) out.Console = capture.Output();
  if (wanted.Html) {
    // The figures probe each distribution beyond where its fit looked; what
    // it warns there belongs to no fit, so it goes to a console of its own.
    CaptureConsole quiet;
    ScopedThreadConsole scope(&quiet);
    try {
      out.Html = HtmlSection(out);
    } catch (...) {
      if (!out.Stop) out.Stop = std::current_exception();
    }
  }
}

}  // namespace kestrum
