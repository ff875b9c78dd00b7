/*
 * Adds the optional results that build on finished fits: uncertainty of the estimates, the ranked
 * comparison of the candidates and the rows of the results file. FitOne calls AddUncertainty for
 * each fitted candidate, which stores its results in the FitOutcome and may write to the text
 * report. FitAll calls CompareFits and CsvRowsOf only after its loop over the candidates, because
 * both read the goodness-of-fit and uncertainty fields filled in by then. MostParameters stands
 * apart from the fits: it builds the listed distributions just to count their parameters.
 */
#include "app/FitExtras.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/CsvResults.hpp"
#include "app/ModelComparison.hpp"
#include "app/RunSettings.hpp"
#include "app/UncertaintyReport.hpp"
#include "distributions/core/Registry.hpp"
#include "estimation/FitCriteria.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// A chi-square fit counts the observations behind the bins, not the bins: 200 observations in 8
// bins give 200.
int32_t DataCount(const DataSetInput& data) {
  switch (RunSettings.FitKind) {
    case MomentsFitKind: return data.ScoreCount;
    case LikelihoodFitKind: return data.ObsCount;
    case PercentilesFitKind: return data.PctileCount;
    case ChiSquareFitKind: return data.ObsCount;
    default: return 0;
  }
}

// The free parameters of a fit: those its search moved or, for a family
// that fits in closed form without a search, the letters other than "F"
// among its parameters.
int FreeCount(const FitOutcome& fit) {
  if (fit.Summary.Valid) return fit.Summary.FreeCount;
  // Letters beyond the family's parameters are not counted: "RFR" with two parameters gives 1.
  // Without a distribution the result is 0.
  const std::size_t parms = fit.Dist != nullptr ? static_cast<std::size_t>(std::max<int16_t>(fit.Dist->NParms, 0)) : 0;
  int k = 0;
  for (std::size_t i = 0; i < fit.FitControl.size() && i < parms; ++i)
    if (fit.FitControl[i] != 'F' && fit.FitControl[i] != 'f') ++k;
  return k;
}

}  // namespace

void AddUncertainty(FitOutcome& fit, const DataSetInput& data, std::ostream* text) {
  const RunSettingsRecord& s = RunSettings;
  if (!s.StandardErrors && s.BootstrapReplications < 1) return;
  if (s.FitKind != LikelihoodFitKind) {
    if (text != nullptr)
      *text << "Standard errors and the bootstrap come from the likelihood: they are given for "
               "MLEFIT only.\n";
    return;
  }
  if (fit.Dist == nullptr) return;
  GenericRV& rv = *fit.Dist;
  // The negated comparison also turns away a NaN criterion, which a plain >= test would let
  // through.
  if (!rv.Initialized || !(fit.Criterion < RejectedParmsError)) {
    if (text != nullptr) *text << "No standard errors: the fit ended at parameters the family rejects.\n";
    return;
  }
  if (s.StandardErrors) {
    fit.Uncertainty = StandardErrors(rv, data.ObsCount, data.Scores.data(), fit.FitControl,
                                     fit.Summary.AtLimit);
    fit.HasUncertainty = true;
  }
  if (s.BootstrapReplications > 0) {
    // The seed is derived from the run's seed, the data set number and the candidate number, so it
    // does not depend on the order in which data sets are fitted.
    fit.Bootstrap = RunBootstrap(rv, fit.Spec, fit.FitControl, data.ObsCount, s.BootstrapReplications,
                                 BootstrapSeedFor(s.BootstrapSeed, data.Number, fit.Number));
    // RunBootstrap is handed only the derived seed, so the run's own seed is recorded here.
    fit.Bootstrap.RunSeed = s.BootstrapSeed;
    fit.HasBootstrap = true;
  }
  // Comes after the calculations on purpose: with the text report off, the results must still
  // reach CsvRowsOf.
  if (text == nullptr) return;
  *text << "Uncertainty of the estimates (";
  if (fit.HasUncertainty) *text << "standard errors from the observed information";
  if (fit.HasUncertainty && fit.HasBootstrap) *text << "; ";
  if (fit.HasBootstrap) *text << "95% percentile intervals of a parametric bootstrap";
  *text << "):\n";
  WriteUncertainty(*text, fit.HasUncertainty ? &fit.Uncertainty : nullptr,
                   fit.HasBootstrap ? &fit.Bootstrap : nullptr);
}

// Skipped candidates keep a row too, so the table has one row per candidate; ranking waits until
// all rows are present.
std::vector<ComparisonRow> CompareFits(const DataSetOutcome& out) {
  const int kind = RunSettings.FitKind;
  std::vector<ComparisonRow> rows;
  for (const FitOutcome& fit : out.Fits) {
    if (fit.Status != FitStatus::Fitted || fit.Dist == nullptr) {
      rows.push_back(SkippedComparisonRow(fit.Number, kind, fit.Spec));
      continue;
    }
    ComparisonRow row = FillComparisonRow(*fit.Dist, fit.Number, kind, fit.Criterion,
                                          FreeCount(fit), DataCount(out.Data),
                                          out.Data.Scores.data());
    // GofBins stays 0 unless ChiSquareReport found usable bins, so the row claims a test only when
    // one was computed.
    if (kind == LikelihoodFitKind && fit.GofBins >= 1) {
      row.HasChiSquare = true;
      row.ChiSquare = fit.ChiSquare;
      row.Df = fit.DegreesOfFreedom;
      row.HasP = fit.HasP;
      row.P = fit.P;
    }
    rows.push_back(row);
  }
  RankComparisonRows(rows);
  return rows;
}

std::string CsvRowsOf(const DataSetOutcome& out, int maxParameters, bool withSE) {
  const int kind = RunSettings.FitKind;
  std::string text;
  for (const FitOutcome& fit : out.Fits) {
    CsvRow row;
    row.DataSet = out.Data.Number;
    row.Candidate = fit.Number;
    row.FitKind = CsvFitKindName(kind);
    row.N = DataCount(out.Data);
    if (fit.Status != FitStatus::Fitted || fit.Dist == nullptr) {
      // Without a parenthesis find gives npos and substr keeps the whole text; "Normal(0,1)"
      // becomes "Normal".
      row.Family = fit.Spec.substr(0, fit.Spec.find('('));
      row.Specification = fit.Spec;
      row.StopReason = fit.Status == FitStatus::NoData ? "skipped: the data set holds no data"
                                                       : "skipped: the distribution could not be made";
      text += CsvRowLine(row, maxParameters, withSE);
      continue;
    }
    GenericRV& rv = *fit.Dist;
    row.Family = rv.Description.substr(0, rv.Description.find('('));
    row.Specification = rv.Description;
    const std::vector<std::string> names = ParameterNames(rv);
    for (int16_t i = 1; i <= rv.NParms; ++i) {
      CsvParameter p;
      p.Name = names[static_cast<std::size_t>(i - 1)];
      p.Value = rv.ithParm(i);
      // Only an estimated standard error is copied; for any other status the parameter keeps its
      // default SE.
      if (fit.HasUncertainty)
        for (const ParameterUncertainty& u : fit.Uncertainty.Parms)
          if (u.Index == i && u.Status == UncertaintyStatus::Estimated) p.SE = u.SE;
      row.Parameters.push_back(p);
    }
    row.Criterion = fit.Criterion;
    row.K = FreeCount(fit);
    const bool fitted = rv.Initialized && std::isfinite(fit.Criterion) && fit.Criterion < RejectedParmsError;
    if (kind == LikelihoodFitKind && fitted) {
      row.MinusLnL = fit.Criterion;
      // The criterion is minus the log-likelihood, hence the doubling: 120.5 is passed as 241.
      const InformationCriteria c = Criteria(2 * fit.Criterion, row.K, row.N);
      row.AIC = c.AIC;
      row.AICc = c.AICc;
      row.BIC = c.BIC;
    }
    if (fit.GofBins >= 1) {
      row.ChiSquare = fit.ChiSquare;
      row.HasDf = true;
      row.Df = fit.DegreesOfFreedom;
      // The statistic and its degrees of freedom are written even without a p value: 4 bins and 3
      // free parameters leave 4 - 3 - 1 = 0 degrees, so P keeps its default.
      if (fit.HasP) row.P = fit.P;
    }
    row.StopReason = fit.Summary.Message;
    row.Evaluations = fit.Summary.Evaluations;
    text += CsvRowLine(row, maxParameters, withSE);
  }
  return text;
}

// Gives the largest parameter count among the listed distributions that can be made, or 0 if there
// are none. Warnings are silenced meanwhile, and the caller's setting is put back afterwards.
int MostParameters() {
  int most = 0;
  const bool quiet = NoWarnings;
  NoWarnings = true;
  for (int g = 1; g <= DistributionList.Count; ++g) {
    std::unique_ptr<GenericRV> rv;
    MakeDistribution(rv, DistributionList.Entries[static_cast<std::size_t>(g)].Spec);
    if (rv != nullptr) most = std::max(most, static_cast<int>(rv->NParms));
  }
  NoWarnings = quiet;
  // Clears any code left by these trial constructions, so that it is not taken for a warning of
  // later work.
  LastWarningCode = 0;
  return most;
}

}  // namespace kestrum
