// The HTML report (HTMLOUTPUT): one self-contained page with, per data set,
// the comparison of the candidates and, per fit, its fitted specification and
// parameters and its figures as inline SVG. The figures of a fit are
// computed while the fitted distribution exists (CollectFit); the data set's
// section is written when all its fits are done (DataSetSection), so that the
// candidates can share a figure.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

class GenericRV;

// The data a data set's candidates were fitted to, as the figures need them.
struct PlotData {
  int fitKind = 0;               // FitKindCode
  std::vector<Real> sorted;      // likelihood fits: the scores, ascending
  std::vector<Real> targets;     // moment fits: mean, variance, central moments
  std::vector<Real> values;      // percentile fits: the values ...
  std::vector<Real> levels;      // ... and their observed levels
  std::vector<Real> edges;       // chi-square fits: edges e0..eB ...
  std::vector<Real> props;       // ... and the observed proportions 1..B (index 0 unused)
  int32_t count = 0;             // chi-square fits: the number of observations
  // The x range of the density and distribution figures; empty (lo >= hi)
  // when the data give none (moment fits), and each candidate then uses its
  // own plotting range.
  Real lo = 0, hi = 0;
  // Histogram of the observations: edges and densities (likelihood and
  // chi-square fits).
  std::vector<Real> histEdges, histHeights;
  bool unitBins = false;  // whole-number scores in bins one wide, so heights are proportions
};

struct DataSetInput;
struct DataSetOutcome;

// What the figures need of a data set's data, for the fit kind.
PlotData PlotDataOf(const DataSetInput& in, int fitKind);

// Ranks 1..n thinned to at most most of them, evenly spread, always with the
// first and the last: the points a Q-Q, P-P or step plot keeps.
std::vector<int32_t> ThinnedRanks(int32_t n, int32_t most);

struct TableRow {
  std::string label;
  Real observed = 0;
  Real predicted = 0;
  bool predictedMissing = false;  // a moment the family does not have
};

// What the report shows of one fit.
struct FitFigures {
  int g = 0;
  std::string spec;              // the specification line as given
  bool made = false;             // false: skipped, and note says why
  std::string note;
  std::string description;       // the fitted specification
  std::vector<std::string> parmNames;
  std::vector<Real> parms;
  int freeParms = 0;
  Real criterion = 0;            // -2 ln L, the sum of squared errors, or chi-square
  bool discrete = false;
  // On the data's x range (or the candidate's own): the density (for a
  // discrete family the probabilities at its values) and the distribution
  // function, each at its own points.
  std::vector<Real> pdfX, pdf, cdfX, cdf;
  std::vector<Real> qqTheoretical, qqObserved, ppFitted, ppEmpirical;
  std::string tableTitle;        // moments, percentiles or bins
  std::vector<TableRow> table;
  // The goodness-of-fit test after a likelihood fit (bins < 1: none).
  int gofBins = 0;
  Real chiSquare = 0;
  int df = 0;
  bool hasP = false;
  Real p = 0;
};

// Evaluates the fitted distribution for the figures; criterion and
// freeParms as the fit left them.
FitFigures CollectFit(GenericRV& rv, int g, const std::string& spec, const PlotData& data,
                      Real criterion, int freeParms);

// A fit that did not run.
FitFigures SkippedFit(int g, const std::string& spec, const std::string& note);

// The figures of a data set: density over histogram, distribution functions,
// and per candidate its Q-Q and P-P plots or its observed-against-predicted
// figure, each an <svg> element.
struct DataSetFigures {
  std::string density, distribution;
  std::vector<std::string> perFit;  // one or more figures per made fit, in order
};

// The section of one data set: heading, comparison table, per fit its
// specification, parameters and figures.
std::string DataSetSection(int d, bool severalDataSets, const PlotData& data,
                           const std::vector<FitFigures>& fits);

// The section of a data set whose fits are done, from its outcome (the
// fitted distributions still held in it).
std::string HtmlSection(const DataSetOutcome& out);

// The page around the sections.
std::string HtmlHead(const std::string& title);
std::string HtmlTail();

// The report file: opened as chosen (a new file, or one to add data sets
// to), written a data set at a time and flushed, so that what was finished
// survives; without its closing tags an unfinished page is still valid.
class HtmlReportFile {
 public:
  // Opens name; append keeps an existing report's data sets and adds after
  // them. True when the page was begun afresh (it holds no data set yet).
  bool Open(const std::string& name, bool append, const std::string& title);
  void Write(const std::string& section);
  void Close();
  bool IsOpen() const { return file_.is_open(); }

 private:
  std::ofstream file_;
  std::string name_;
};

}  // namespace kestrum
