// The fits of one data set: every candidate distribution fitted to the data
// set's own copy of its data, with the results kept (the fitted objects, the
// criterion, how each search ended) and the data set's part of the text and
// tab reports and of the console built as text. The main loop writes these
// parts in data-set order, so data sets may be fitted in any order, or at the
// same time, and the reports read as if they had been fitted one by one.
#pragma once
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/ComparisonTable.hpp"
#include "distributions/core/GenericRV.hpp"
#include "estimation/Bootstrap.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/SearchSettings.hpp"
#include "estimation/StandardErrors.hpp"
#include "support/Real.hpp"

namespace kestrum {

// One data set's data, copied out of the reader's arrays when it was read.
// The arrays are 1-based like the reader's (BinEdges from 0).
struct DataSetInput {
  int Number = 0;  // data set number d, 1 for the first
  std::vector<Real> Scores;
  std::vector<Real> Levels;
  std::vector<Real> BinEdges;
  int ScoreCount = 0;
  int ObsCount = 0;
  int PctileCount = -1;
  int BinCount = -1;

  // True when the data set holds nothing to fit for the fit kind in force.
  bool IsEmpty() const;
};

// Copies the data set that the reader holds now, sized for what the fits of
// the run's fit kind read and write (the goodness-of-fit bins included).
DataSetInput TakeDataSet(int number);

enum class FitStatus {
  Fitted,   // the distribution was made and fitted
  NoData,   // skipped: the data set holds no data
  NotMade,  // skipped: the specification text gave no distribution
};

// One distribution g fitted to one data set.
struct FitOutcome {
  int Number = 0;  // distribution number g
  FitStatus Status = FitStatus::NotMade;
  std::string Spec;        // the specification text it was made from
  std::string FitControl;  // the fit-control letters the fit used
  std::unique_ptr<GenericRV> Dist;  // the fitted distribution (Fitted only)
  Real Criterion = 0;  // the best error of the fit (minus the log-likelihood for MLEFIT)
  FitSummary Summary;  // how its search ended
  SearchDescriptor Search;  // its search descriptor with the counts of this fit
  // Goodness-of-fit test after a likelihood fit: the bins used (< 1: none),
  // the statistic, its degrees of freedom and p value (HasP false: none).
  int GofBins = 0;
  Real ChiSquare = 0;
  int DegreesOfFreedom = 0;
  bool HasP = false;
  Real P = 0;
  // STANDARDERRORS and BOOTSTRAP (likelihood fits).
  bool HasUncertainty = false;
  StandardErrorResult Uncertainty;
  bool HasBootstrap = false;
  BootstrapResult Bootstrap;
};

// One data set with the fits of every candidate distribution.
struct DataSetOutcome {
  DataSetInput Data;
  // The goodness-of-fit bin count the data set started from (carried over
  // from the data sets before it) and the one it leaves for the next.
  int BinCountIn = -1;
  int BinCountOut = -1;
  std::vector<FitOutcome> Fits;  // distributions 1..Count, in order
  int Skipped = 0;               // fits of this data set that did not run
  // This data set's part of each report and of the console.
  std::string Text;
  std::string Tab;
  std::string Html;  // its section of the HTML report
  std::string Csv;  // the rows of the results file (CSVOUTPUT)
  // The comparison of the candidates (COMPARISON), ranked.
  std::vector<ComparisonRow> Comparison;
  std::string Console;
  bool ConsoleCaptured = false;  // Console holds it (else it was written directly)
  // What ended the run inside this data set (a fatal stop or another error),
  // after the parts above were built; null when the data set finished.
  std::exception_ptr Stop;
};

// Which reports are built.
struct ReportsWanted {
  bool Text = false;
  bool Tab = false;
  bool Html = false;
  bool Csv = false;
  int CsvParameters = 0;  // parameter columns of the results file
};

// Fits every candidate distribution to out.Data, starting the goodness-of-fit
// bins from out.BinCountIn, and fills the rest of out. With captureConsole the
// console lines go to out.Console (to be written by the caller); otherwise to
// the console in use. A stop inside the fits is kept in out.Stop, never
// thrown. The run-wide settings, distribution list and search descriptors are
// only read.
void FitDataSet(DataSetOutcome& out, const ReportsWanted& wanted, bool captureConsole);

}  // namespace kestrum
