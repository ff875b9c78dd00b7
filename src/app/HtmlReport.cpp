/*
 * Turns the fits of a data set into an HTML section with tables and SVG figures, and keeps the
 * report file those sections go into. HtmlSection drives the work: PlotDataOf reduces the input to
 * what the figures need, CollectFit evaluates a fitted distribution into plain numbers, and
 * DataSetSection builds the markup from those numbers without touching the distribution again. The
 * fit kind stored in the plot data selects the branch at each stage, so a new kind needs a case in
 * several switches. HtmlReportFile expects Open, then Write for the sections, then Close, which
 * adds the closing tags that a later appending Open looks for and cuts.
 */
#include "app/HtmlReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "app/DataInput.hpp"
#include "app/DataSetFits.hpp"
#include "app/GoodnessOfFit.hpp"
#include "app/ModelComparison.hpp"
#include "app/RunSettings.hpp"
#include "app/SvgPlot.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/Dat2Str.hpp"
#include "support/Files.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {

namespace {

// Points of a density or distribution curve over the x range.
constexpr int CurvePoints = 241;
// Most points of a Q-Q or P-P plot, and most steps of an empirical
// distribution function; beyond them the plots thin the ranks.
constexpr int32_t MostPlotPoints = 200;
constexpr int32_t MostSteps = 400;
// Most values at which a discrete family's probabilities are drawn.
constexpr int MostDiscreteValues = 400;
// Figure sizes: the data set's shared figures and the per-fit ones.
constexpr int WideW = 560, WideH = 340, SmallW = 360, SmallH = 300;

// Formats with digits significant digits, dropping trailing zeros as %g does: 0.25 prints as 0.25.
// Non-finite values are handled first, so a missing result reads NA in a table whatever the
// platform prints for a NaN.
std::string Number(Real x, int digits = 6) {
  if (std::isnan(x)) return "NA";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*Lg", digits, x);
  return buf;
}

std::string Esc(const std::string& s) { return XmlEscape(s); }

// A legend label: the candidate's number and fitted specification, cut to a
// length that fits a legend.
std::string LegendLabel(const FitFigures& f) {
  // A label of 50 characters keeps its first 41 and gains three dots, 44 in all, so the cut text
  // is no longer than the longest uncut one. The number comes first and therefore survives the
  // cut.
  std::string text = IntToStr(f.g) + ": " + f.description;
  if (text.size() > 44) text = text.substr(0, 41) + "...";
  return text;
}

// Fills the edges, heights and x range of the histogram. The scores must be in ascending order:
// the first and last are taken as the extremes, and the counting below moves through the bins in
// one pass without going back. Without scores the plot data stay as they were.
void Histogram(PlotData& p, const std::vector<Real>& sorted) {
  const auto n = static_cast<Real>(sorted.size());
  if (sorted.empty()) return;
  const Real lo = sorted.front(), hi = sorted.back();
  const bool whole = std::all_of(sorted.begin(), sorted.end(), [](Real v) { return v == std::floor(v); });
  // The limit of 100 on the spread keeps this branch to at most 101 bars; whole numbers spread
  // wider are binned like continuous scores.
  if (whole && hi - lo <= 100) {
    // Whole numbers in bins one wide centred on them: a bar's height is the
    // proportion of that value, on the scale of a discrete family's
    // probabilities.
    p.unitBins = true;
    // Scores from 2 to 5 give the edges 1.5, 2.5, 3.5, 4.5 and 5.5, hence four bins. The small
    // allowance keeps rounding from losing the last edge.
    for (Real v = lo - 0.5L; v <= hi + 0.5L + 1e-9L; v += 1) p.histEdges.push_back(v);
  } else {
    // About the square root of n bins, held between 5 and 50: 200 scores give 14, 10 scores give 5
    // instead of 3.
    int bins = static_cast<int>(std::lround(std::sqrt(n)));
    bins = std::clamp(bins, 5, 50);
    // Equal scores have no spread, so the bins then divide a stretch of length 1 centred on the
    // value; a span of zero would give bins of no width and a division by zero in the heights.
    const Real span = hi > lo ? hi - lo : 1;
    const Real from = hi > lo ? lo : lo - 0.5L;
    for (int i = 0; i <= bins; ++i) p.histEdges.push_back(from + span * i / bins);
  }
  const std::size_t b = p.histEdges.size() - 1;
  std::vector<Real> counts(b, 0);
  // A score equal to an inner edge goes to the bin above it. The test k + 1 < b stops at the last
  // bin, which is how the largest score, equal to the last edge, is still counted there.
  std::size_t k = 0;
  for (Real v : sorted) {
    while (k + 1 < b && v >= p.histEdges[k + 1]) ++k;
    counts[k] += 1;
  }
  // Dividing by n and by the bin width puts the bars on the density scale, so their areas add up
  // to 1 and they can be compared with the fitted curves. With 200 scores, a bin of width 0.5
  // holding 20 of them is 20 / (200 * 0.5) = 0.2 high.
  for (std::size_t i = 0; i < b; ++i)
    p.histHeights.push_back(counts[i] / (n * (p.histEdges[i + 1] - p.histEdges[i])));
  p.lo = p.histEdges.front();
  p.hi = p.histEdges.back();
  if (!p.unitBins) {
    const Real pad = (p.hi - p.lo) * 0.05L;
    p.lo -= pad;
    p.hi += pad;
  } else {
    // With the half unit already in the outer edges, the axis runs from one below the smallest
    // score to one above the largest.
    p.lo -= 0.5L;
    p.hi += 0.5L;
  }
}

// Sets the x range around values, padded by a share of their span.
void RangeAround(PlotData& p, Real lo, Real hi, Real share) {
  // An infinite or NaN limit leaves the range untouched; the drawing code tests lo < hi to find
  // out whether the data gave a range.
  if (!(std::isfinite(lo) && std::isfinite(hi))) return;
  // With a single point the span comes from its size, and is at least 1. Percentiles that all lie
  // at 10 with a share of 0.25 give the range 7.5 to 12.5.
  const Real span = hi > lo ? hi - lo : std::max<Real>(std::fabs(lo), 1);
  p.lo = lo - span * share;
  p.hi = hi + span * share;
}

// Returns exactly n names, which lets FitSection index them alongside the parameter values. The
// family is the text before the first parenthesis, or the whole specification when there is none,
// and the registry holds its parameter names as a comma-separated list.
std::vector<std::string> ParameterNames(const std::string& spec, int n) {
  std::vector<std::string> names;
  const std::string family = spec.substr(0, spec.find('('));
  const int i = FindFamily(FamilyRegistry, family);
  if (i >= 1) {
    std::stringstream list(FamilyRegistry.Entry(i).ParmNames);
    std::string name;
    while (std::getline(list, name, ',')) names.push_back(name);
  }
  // An unknown family, or a list whose length differs from the fitted distribution's parameter
  // count, falls back to numbered names rather than pairing names with the wrong values.
  if (static_cast<int>(names.size()) != n) {
    names.clear();
    for (int k = 1; k <= n; ++k) names.push_back("parameter " + IntToStr(k));
  }
  return names;
}

// The x range a candidate is drawn over: the data's, or its own plotting
// range when the data give none.
void CurveRange(GenericRV& rv, const PlotData& data, Real& lo, Real& hi) {
  // The ranges are tried in order: the data's range, the distribution's own plotting range, four
  // standard deviations around the mean, the 1% to 99% quantiles, and at last 0 to 1. Candidates
  // share one x range when the data supply it; otherwise each has its own and the figures take the
  // union.
  if (data.lo < data.hi) {
    lo = data.lo;
    hi = data.hi;
    return;
  }
  lo = 0;
  hi = 0;
  rv.PlotRange(lo, hi);
  if (std::isfinite(lo) && std::isfinite(hi) && lo < hi) return;
  // Some distributions have no finite mean or standard deviation, and a standard deviation of zero
  // would give an empty range, so both are checked before use.
  const Real m = rv.Mean(), sd = rv.SD();
  if (std::isfinite(m) && std::isfinite(sd) && sd > 0) {
    lo = m - 4 * sd;
    hi = m + 4 * sd;
  } else {
    lo = rv.InverseCDF(0.01L);
    hi = rv.InverseCDF(0.99L);
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi)) lo = 0, hi = 1;
  }
}

// Fills the density points (pdfX, pdf) and the distribution function points (cdfX, cdf) of a
// candidate. For a discrete family the first pair holds legal values alone, while the second also
// has a point at each end of the range, so its steps span the figure.
void Curves(GenericRV& rv, const PlotData& data, FitFigures& f) {
  Real lo, hi;
  CurveRange(rv, data, lo, hi);
  if (f.discrete) {
    // The family's values in the range, found as the nearest legal values of
    // evenly spaced whole numbers.
    const Real first = std::ceil(lo), last = std::floor(hi);
    // Thins wide ranges: whole numbers from 0 to 1000 give 1001 / 400, rounded up to a step of 3.
    // The lower limit of 1 also keeps the loop from standing still when the range holds no whole
    // number.
    const Real step = std::max<Real>(1, std::ceil((last - first + 1) / MostDiscreteValues));
    f.cdfX.push_back(lo);
    f.cdf.push_back(rv.CDF(lo));
    // Appends v to both curves, unless it lies outside the range or is not above the last value
    // kept. Neighbouring whole numbers can have the same nearest legal value, and this test keeps
    // such a value from being drawn twice.
    auto add = [&](Real v) {
      if (!std::isfinite(v) || v < lo || v > hi || (!f.pdfX.empty() && v <= f.pdfX.back())) return;
      f.pdfX.push_back(v);
      f.pdf.push_back(rv.PDF(v));
      f.cdfX.push_back(v);
      f.cdf.push_back(rv.CDF(v));
    };
    for (Real k = first; k <= last; k += step) add(rv.NearestLegal(k));
    // Values closer together than whole numbers (a proportion, an A'): the
    // family's own values in order, as many as the figure shows.
    if (f.pdfX.size() < 2 && rv.NValues > 1) {
      // Starts over for the finer search. The distribution function keeps its first point, the one
      // at lo, because the end point at hi is added after this block and the start point is not
      // added again.
      f.pdfX.clear();
      f.pdf.clear();
      f.cdfX.resize(1);
      f.cdf.resize(1);
      // A family of 1000 values is sampled at every third one, counted over its whole set of
      // values; those outside the range are then refused by add, so fewer may be drawn.
      const int32_t every = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(static_cast<Real>(rv.NValues) / MostDiscreteValues)));
      for (int32_t i = 1; i <= rv.NValues; i += every) add(rv.IthValue(i));
    }
    f.cdfX.push_back(hi);
    f.cdf.push_back(rv.CDF(hi));
    return;
  }
  // Both ends are included: 241 points make 240 equal intervals, hence the division by CurvePoints
  // - 1.
  for (int i = 0; i < CurvePoints; ++i) {
    const Real x = lo + (hi - lo) * i / (CurvePoints - 1);
    f.pdfX.push_back(x);
    f.pdf.push_back(rv.PDF(x));
    f.cdfX.push_back(x);
    f.cdf.push_back(rv.CDF(x));
  }
}

// The first target is compared with the mean, the second with the variance, and the k-th from
// there on with the k-th central moment, so the order of the targets decides what each is compared
// with.
void MomentsTable(GenericRV& rv, const PlotData& data, FitFigures& f) {
  f.tableTitle = "Moments";
  for (std::size_t k = 1; k <= data.targets.size(); ++k) {
    const int i = static_cast<int>(k);
    // The warning code is global and read back after the evaluation. Clearing it for each moment
    // keeps a code left by an earlier one from marking this moment as missing.
    LastWarningCode = 0;
    const Real predicted = i == 1 ? rv.Mean() : i == 2 ? rv.Variance() : rv.CenMoment(static_cast<int16_t>(i));
    const bool missing = LastWarningCode == 7 || !std::isfinite(predicted);
    const std::string label = i == 1 ? "Mean" : i == 2 ? "Variance" : "Central moment " + IntToStr(i);
    f.table.push_back({label, data.targets[k - 1], predicted, missing});
  }
}

// The given value labels the row; the observed column holds its level and the predicted column the
// fitted probability at or below that value.
void PercentilesTable(GenericRV& rv, const PlotData& data, FitFigures& f) {
  f.tableTitle = "Percentiles";
  for (std::size_t k = 0; k < data.values.size(); ++k)
    f.table.push_back({Number(data.values[k]), data.levels[k], rv.CDF(data.values[k]), false});
}

// Expected and observed counts for the bins between consecutive edges. At least two edges are
// required, since the bin count is an unsigned size less one; CollectFit checks this first. Entry
// 0 of the proportions belongs to no bin and is skipped.
void BinsTable(GenericRV& rv, const PlotData& data, FitFigures& f) {
  f.tableTitle = "Bins";
  const auto n = static_cast<Real>(data.count);
  const std::size_t b = data.edges.size() - 1;
  Real sum = 0;
  for (std::size_t i = 1; i <= b; ++i) {
    const Real p = rv.CDF(data.edges[i]) - rv.CDF(data.edges[i - 1]);
    f.table.push_back({Number(data.edges[i - 1]) + " to " + Number(data.edges[i]), n * data.props[i], n * p, false});
    sum += data.props[i];
  }
  // Observations above the last edge get a row of their own. With 50 observations and proportions
  // summing to 0.9, that row shows 5 observed. The tolerance keeps a sum that misses 1 by rounding
  // from producing an empty tail row.
  if (sum < 1 - GofProportionSumTolerance)
    f.table.push_back({Number(data.edges[b]) + " to " + Number(rv.GetUpperBound()), n * (1 - sum),
                       n * (1 - rv.CDF(data.edges[b])), false});
}

}  // namespace

// Picks ranks spread evenly over 1 to n, both ends included, in ascending order. With n = 1000 and
// most = 200 the first ranks are 1 and 6 and the last is 1000. A limit below 2 returns all ranks,
// because the spacing divides by most - 1.
std::vector<int32_t> ThinnedRanks(int32_t n, int32_t most) {
  std::vector<int32_t> ranks;
  if (n <= 0) return ranks;
  if (n <= most || most < 2) {
    for (int32_t r = 1; r <= n; ++r) ranks.push_back(r);
    return ranks;
  }
  for (int32_t j = 0; j < most; ++j) {
    const auto r = static_cast<int32_t>(1 + std::llround(static_cast<double>(n - 1) * j / (most - 1)));
    if (ranks.empty() || r > ranks.back()) ranks.push_back(r);
  }
  return ranks;
}

// Copies the input into the form the figures use. The meaning of the Scores array depends on the
// fit kind: observations, target moments or percentile values, counted from index 1. An unknown
// kind returns plot data with nothing but the kind set.
PlotData PlotDataOf(const DataSetInput& d, int fitKind) {
  PlotData p;
  p.fitKind = fitKind;
  // Reads past the end of an array give NaN instead of undefined behaviour, so a count larger than
  // the array shows up as missing values.
  const auto at = [](const std::vector<Real>& v, int i) {
    return static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : NAN;
  };
  switch (fitKind) {
    case LikelihoodFitKind:
      for (int i = 1; i <= d.ObsCount; ++i) p.sorted.push_back(at(d.Scores, i));
      // Histogram, the empirical distribution function and the plotting positions in CollectFit
      // all rely on this order.
      std::sort(p.sorted.begin(), p.sorted.end());
      Histogram(p, p.sorted);
      break;
    case MomentsFitKind:
      for (int i = 1; i <= d.ScoreCount; ++i) p.targets.push_back(at(d.Scores, i));
      break;
    case PercentilesFitKind:
      for (int i = 1; i <= d.PctileCount; ++i) {
        p.values.push_back(at(d.Scores, i));
        p.levels.push_back(at(d.Levels, i));
      }
      if (!p.values.empty())
        RangeAround(p, *std::min_element(p.values.begin(), p.values.end()),
                    *std::max_element(p.values.begin(), p.values.end()), 0.25L);
      break;
    case ChiSquareFitKind: {
      p.count = d.ObsCount;
      // Without bins the edges stay empty, which the later code tests before it computes a bin
      // count from their size.
      if (d.BinCount < 1) break;
      const auto b = static_cast<std::size_t>(d.BinCount);
      for (std::size_t i = 0; i <= b; ++i) {
        p.edges.push_back(at(d.BinEdges, static_cast<int>(i)));
        p.props.push_back(at(d.Levels, static_cast<int>(i)));
      }
      // Open-ended bins have infinite edges, so the range is taken from the finite ones. If there
      // are none, lo and hi keep their infinite start values and RangeAround leaves the range
      // alone.
      Real lo = INFINITY, hi = -INFINITY;
      for (Real e : p.edges)
        if (std::isfinite(e)) lo = std::min(lo, e), hi = std::max(hi, e);
      RangeAround(p, lo, hi, 0.05L);
      for (std::size_t i = 1; i <= b; ++i) {
        const Real w = p.edges[i] - p.edges[i - 1];
        const bool finite = std::isfinite(w) && w > 0;
        // A bin with an open end has no height; its bar is left out.
        if (p.histEdges.empty() || p.histEdges.back() != p.edges[i - 1]) {
          // Consecutive bins share an edge, so this is reached after the first bin just when the
          // edge is NaN, which compares unequal even to itself. The extra NaN height keeps the
          // heights one fewer than the edges.
          if (!p.histEdges.empty()) p.histHeights.push_back(NAN);
          p.histEdges.push_back(p.edges[i - 1]);
        }
        p.histEdges.push_back(p.edges[i]);
        p.histHeights.push_back(finite ? p.props[i] / w : NAN);
      }
      break;
    }
    default:
      break;
  }
  return p;
}

// ComparisonTable and FitSection print the note in place of results for a fit that is not marked
// as made.
FitFigures SkippedFit(int g, const std::string& spec, const std::string& note) {
  FitFigures f;
  f.g = g;
  f.spec = spec;
  f.note = note;
  return f;
}

// Evaluates the fitted distribution for everything the report shows about it and stores the
// results, so drawing needs no distribution object. An evaluation may end in a RunStop, which
// HtmlSection catches.
FitFigures CollectFit(GenericRV& rv, int g, const std::string& spec, const PlotData& data, Real criterion,
                      int freeParms) {
  FitFigures f;
  f.g = g;
  f.spec = spec;
  f.made = true;
  f.description = rv.Description;
  f.criterion = criterion;
  f.freeParms = freeParms;
  f.discrete = rv.Kind == RVKind::Discrete;
  f.parmNames = ParameterNames(spec, rv.NParms);
  for (int16_t i = 1; i <= rv.NParms; ++i) f.parms.push_back(rv.ithParm(i));
  Curves(rv, data, f);
  switch (data.fitKind) {
    case LikelihoodFitKind: {
      const auto n = static_cast<int32_t>(data.sorted.size());
      for (int32_t r : ThinnedRanks(n, MostPlotPoints)) {
        // The half-rank shift keeps the probability strictly between 0 and 1: for n = 10 it runs
        // from 0.05 to 0.95. At 0 or 1 the quantile of an unbounded family would be infinite. The
        // full n is used even when the ranks are thinned.
        const Real p = (r - 0.5L) / n;
        const Real x = data.sorted[static_cast<std::size_t>(r - 1)];
        f.qqTheoretical.push_back(rv.InverseCDF(p));
        f.qqObserved.push_back(x);
        f.ppFitted.push_back(rv.CDF(x));
        f.ppEmpirical.push_back(p);
      }
      break;
    }
    case MomentsFitKind: MomentsTable(rv, data, f); break;
    case PercentilesFitKind: PercentilesTable(rv, data, f); break;
    case ChiSquareFitKind:
      if (data.edges.size() >= 2) {
        BinsTable(rv, data, f);
        // The criterion passed in is replaced by one computed here from proportions. Multiplying
        // by the number of observations turns it into the statistic for counts: proportions 0.6
        // against 0.5 contribute 0.02, which for 50 observations is 1, the same as counts 30
        // against 25.
        f.criterion = rv.BinsChiSquare(static_cast<int32_t>(data.edges.size() - 1), data.edges.data(),
                                       data.props.data()) *
                      data.count;
      }
      break;
    default: break;
  }
  return f;
}

namespace {

// Non-finite values pass through unchanged; a finite one above the limit is placed 2% beyond it,
// so the curve is drawn leaving the axis range instead of running far outside it.
std::vector<Real> Cap(std::vector<Real> v, Real most) {
  for (Real& y : v)
    if (std::isfinite(y) && y > most) y = most * 1.02L;  // clipped at the top edge
  return v;
}

std::string DensityFigure(const PlotData& data, const std::vector<const FitFigures*>& fits) {
  const bool counts = data.fitKind == LikelihoodFitKind || data.fitKind == ChiSquareFitKind;
  const bool anyDiscrete =
      std::any_of(fits.begin(), fits.end(), [](const FitFigures* f) { return f->discrete; });
  SvgPlot plot(WideW, WideH, counts ? "Histogram and fitted densities" : "Fitted densities",
               data.fitKind == LikelihoodFitKind ? "score" : "x",
               anyDiscrete ? "density; probability (bars)" : "density");
  Real xlo = data.lo, xhi = data.hi, histTop = 0, curveTop = 0;
  for (Real h : data.histHeights)
    if (std::isfinite(h)) histTop = std::max(histTop, h);
  for (const FitFigures* f : fits) {
    if (!f->pdfX.empty() && !(data.lo < data.hi)) {
      xlo = std::min(xlo, f->pdfX.front());
      xhi = std::max(xhi, f->pdfX.back());
    }
    for (Real y : f->pdf)
      if (std::isfinite(y)) curveTop = std::max(curveTop, y);
  }
  // With no range from the data, the union of the candidates' ranges is used. It is read from the
  // distribution function points, since these reach both ends even for a discrete family.
  if (!(data.lo < data.hi)) {
    xlo = INFINITY, xhi = -INFINITY;
    for (const FitFigures* f : fits)
      if (!f->cdfX.empty()) xlo = std::min(xlo, f->cdfX.front()), xhi = std::max(xhi, f->cdfX.back());
  }
  if (xlo < xhi) plot.SetXRange(xlo, xhi);
  // A density that rises without bound near an end would flatten the rest.
  Real top = histTop > 0 ? std::min(std::max(histTop, curveTop), 2.5L * histTop) : curveTop;
  // Covers fits without a usable density value and a histogram without bars, where the maximum
  // stays 0 and the axis would have no height.
  if (!(top > 0) || !std::isfinite(top)) top = 1;
  // With a highest bar of 0.2 and a curve peaking at 3, the top is limited to 0.5 and the axis
  // ends at 0.54. Cap below is given the same limit and must change along with it.
  plot.SetYRange(0, top * 1.08L);
  if (!data.histHeights.empty())
    plot.Add(SvgPlot::Style::Bars, data.fitKind == LikelihoodFitKind ? "scores" : "observed", data.histEdges,
             data.histHeights);
  // The slot comes from the candidate's number, not its position in this list, so a candidate
  // keeps its slot in all figures even when others were skipped.
  for (const FitFigures* f : fits)
    plot.Add(f->discrete ? SvgPlot::Style::Stems : SvgPlot::Style::Line, LegendLabel(*f), f->pdfX,
             Cap(f->pdf, top * 1.08L), f->g - 1);
  return plot.Render();
}

std::string DistributionFigure(const PlotData& data, const std::vector<const FitFigures*>& fits) {
  SvgPlot plot(WideW, WideH,
               data.fitKind == MomentsFitKind ? "Fitted distribution functions"
                                              : "Observed and fitted distribution functions",
               data.fitKind == LikelihoodFitKind ? "score" : "x", "cumulative probability");
  plot.SetLegendCorner(SvgPlot::Corner::BottomRight);
  Real xlo = data.lo, xhi = data.hi;
  if (!(xlo < xhi)) {
    xlo = INFINITY, xhi = -INFINITY;
    for (const FitFigures* f : fits)
      if (!f->cdfX.empty()) xlo = std::min(xlo, f->cdfX.front()), xhi = std::max(xhi, f->cdfX.back());
  }
  if (xlo < xhi) plot.SetXRange(xlo, xhi);
  plot.SetYRange(0, 1.02L);
  // The observed points take the slot after the candidates'.
  const int observedSlot = MaxDistributions;
  if (data.fitKind == LikelihoodFitKind && !data.sorted.empty()) {
    const auto n = static_cast<int32_t>(data.sorted.size());
    // The empirical function starts at height 0 at the left end and is carried to height 1 at the
    // right end, so it spans the same range as the fitted curves.
    std::vector<Real> x{xlo}, y{0};
    // The step at each kept rank r: F_n jumps to (the last rank of that
    // value) / n.
    for (int32_t r : ThinnedRanks(n, MostSteps)) {
      // Moves to the last of a run of tied scores, because the function jumps once by the whole
      // run. For the scores 3, 5, 5, 8, rank 2 leads to the third score and a height of 3/4.
      auto last = static_cast<std::size_t>(r - 1);
      while (last + 1 < data.sorted.size() && data.sorted[last + 1] == data.sorted[last]) ++last;
      // Several kept ranks can fall in one run of ties, which needs a single step. The size test
      // exempts the starting point, whose x is the range's end and not a score.
      if (x.size() > 1 && x.back() == data.sorted[last]) continue;
      x.push_back(data.sorted[last]);
      y.push_back(static_cast<Real>(last + 1) / n);
    }
    x.push_back(xhi);
    y.push_back(1);
    plot.Add(SvgPlot::Style::DataSteps, "empirical", x, y);
  } else if (data.fitKind == PercentilesFitKind) {
    plot.Add(SvgPlot::Style::Points, "observed percentiles", data.values, data.levels, observedSlot);
  } else if (data.fitKind == ChiSquareFitKind && data.edges.size() >= 2) {
    std::vector<Real> x, y;
    // The running sum is plotted at each bin's upper edge, the place where the fitted distribution
    // function can be compared with it.
    Real cum = 0;
    for (std::size_t i = 1; i < data.edges.size(); ++i) {
      cum += data.props[i];
      x.push_back(data.edges[i]);
      y.push_back(cum);
    }
    plot.Add(SvgPlot::Style::Points, "observed, cumulative", x, y, observedSlot);
  }
  for (const FitFigures* f : fits)
    plot.Add(f->discrete ? SvgPlot::Style::Steps : SvgPlot::Style::Line, LegendLabel(*f), f->cdfX, f->cdf, f->g - 1);
  return plot.Render();
}

// Widens lo and hi to take in the finite values. The caller starts them at plus and minus
// infinity, so a vector without finite values leaves them recognisably unset.
void Extent(const std::vector<Real>& v, Real& lo, Real& hi) {
  for (Real x : v)
    if (std::isfinite(x)) lo = std::min(lo, x), hi = std::max(hi, x);
}

// A scatter of y against x with the line y = x over their common range.
std::string AgainstFigure(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                          const FitFigures& f, const std::vector<Real>& x, const std::vector<Real>& y, bool unit) {
  SvgPlot plot(SmallW, SmallH, title, xLabel, yLabel);
  plot.SetLegendCorner(SvgPlot::Corner::TopLeft);
  Real lo = INFINITY, hi = -INFINITY;
  Extent(x, lo, hi);
  Extent(y, lo, hi);
  if (unit) lo = 0, hi = 1;
  // A common value for all points gets room around it: points at 20 give the range 18 to 22.
  // Without any finite point the range is 0 to 1.
  if (!(lo < hi)) {
    if (std::isfinite(lo)) {
      const Real pad = std::max<Real>(std::fabs(lo) * 0.1L, 1);
      lo -= pad, hi += pad;
    } else {
      lo = 0, hi = 1;
    }
  } else if (!unit) {
    const Real pad = (hi - lo) * 0.04L;
    lo -= pad, hi += pad;
  }
  // Both axes get the same range, so the reference line runs from corner to corner and distance
  // from it shows the misfit.
  plot.SetXRange(lo, hi);
  plot.SetYRange(lo, hi);
  plot.Add(SvgPlot::Style::Reference, "y = x", {lo, hi}, {lo, hi});
  plot.Add(SvgPlot::Style::Points, LegendLabel(f), x, y, f.g - 1);
  return plot.Render();
}

std::string PerFitFigures(const PlotData& data, const FitFigures& f) {
  std::string s;
  switch (data.fitKind) {
    case LikelihoodFitKind:
      s += AgainstFigure("Q-Q plot", "fitted quantile", "observed score", f, f.qqTheoretical, f.qqObserved, false);
      s += AgainstFigure("P-P plot", "fitted probability", "empirical probability", f, f.ppFitted, f.ppEmpirical,
                         true);
      break;
    case MomentsFitKind:
    case PercentilesFitKind:
    case ChiSquareFitKind: {
      // The points are the rows of the fit's table. A missing prediction becomes NaN rather than
      // being dropped, so the two vectors stay paired.
      std::vector<Real> observed, predicted;
      for (const TableRow& r : f.table) {
        observed.push_back(r.observed);
        predicted.push_back(r.predictedMissing ? NAN : r.predicted);
      }
      const bool pct = data.fitKind == PercentilesFitKind;
      const std::string what = data.fitKind == MomentsFitKind ? "moments" : pct ? "probabilities" : "bin counts";
      s += AgainstFigure("Observed and predicted " + what, "observed", "predicted", f, observed, predicted, pct);
      break;
    }
    default: break;
  }
  return s;
}

// Returns HTML, entity included, so the result must go into the page without Esc, which would turn
// the ampersand into visible text.
std::string CriterionName(int fitKind) {
  switch (fitKind) {
    case LikelihoodFitKind: return "&minus;2 ln L";
    case ChiSquareFitKind: return "chi-square";
    default: return "sum of squared errors";
  }
}

// Builds one row per candidate, including those without results. The likelihood columns appear for
// likelihood fits, and the goodness-of-fit columns when at least one candidate has bins.
std::string ComparisonTable(const PlotData& data, const std::vector<FitFigures>& fits) {
  std::string s = "<h3>Comparison of the candidates</h3>\n<table class=\"comparison\">\n<thead><tr><th>#</th>"
                  "<th>fitted distribution</th><th>free parameters</th><th>" +
                  CriterionName(data.fitKind) + "</th>";
  const bool ml = data.fitKind == LikelihoodFitKind;
  const bool gof = ml && std::any_of(fits.begin(), fits.end(), [](const FitFigures& f) { return f.gofBins >= 1; });
  if (ml) s += "<th>AIC</th><th>BIC</th><th>&Delta;AIC</th><th>Akaike weight</th>";
  if (gof) s += "<th>chi-square (df)</th><th>p</th>";
  s += "</tr></thead>\n<tbody>\n";
  std::vector<Real> aic;
  std::vector<InformationCriteria> crit;
  const auto n = static_cast<int32_t>(data.sorted.size());
  for (const FitFigures& f : fits) {
    // A skipped fit gets NaN criteria instead of no entry, which keeps these vectors at the same
    // indices as the fits.
    crit.push_back(f.made ? Criteria(f.criterion, f.freeParms, n) : InformationCriteria{NAN, NAN, NAN});
    aic.push_back(crit.back().AIC);
  }
  const std::vector<Real> weights = ml ? AkaikeWeights(aic) : std::vector<Real>(fits.size(), 0);
  // The smallest finite AIC, or criterion for the other fit kinds. Candidates that tie for it are
  // all marked below, and a NaN equals nothing and is not marked.
  Real best = INFINITY;
  for (std::size_t i = 0; i < fits.size(); ++i)
    if (fits[i].made && std::isfinite(ml ? aic[i] : fits[i].criterion))
      best = std::min(best, ml ? aic[i] : fits[i].criterion);
  for (std::size_t i = 0; i < fits.size(); ++i) {
    const FitFigures& f = fits[i];
    if (!f.made) {
      // The note spans what follows the first two columns: 2 columns at least, 4 more for a
      // likelihood fit and another 2 with goodness of fit. Adding a column to the header means
      // changing these numbers.
      s += "<tr><td>" + IntToStr(f.g) + "</td><td>" + Esc(f.spec) + "</td><td colspan=\"" +
           (gof ? "8" : ml ? "6" : "2") +
           "\">" + Esc(f.note) + "</td></tr>\n";
      continue;
    }
    const Real key = ml ? aic[i] : f.criterion;
    s += std::string(key == best ? "<tr class=\"best\">" : "<tr>") + "<td>" + IntToStr(f.g) + "</td><td><code>" +
         Esc(f.description) + "</code></td><td>" + IntToStr(f.freeParms) + "</td><td>" + Number(f.criterion) +
         "</td>";
    if (ml)
      s += "<td>" + Number(aic[i]) + "</td><td>" + Number(crit[i].BIC) + "</td><td>" + Number(aic[i] - best, 4) +
           "</td><td>" + Number(weights[i], 4) + "</td>";
    if (gof) {
      // A candidate without a test still gets two empty cells, so the row matches the header.
      if (f.gofBins >= 1)
        s += "<td>" + Number(f.chiSquare) + " (" + IntToStr(f.df) + ")</td><td>" +
             (f.hasP ? Number(f.p, 3) : std::string("undefined")) + "</td>";
      else
        s += "<td></td><td></td>";
    }
    s += "</tr>\n";
  }
  s += "</tbody>\n</table>\n";
  s += ml ? "<p class=\"note\">The best candidate (smallest AIC) is marked; AIC = &minus;2 ln L + 2k and BIC = "
            "&minus;2 ln L + k ln n, with k free parameters and n scores.</p>\n"
          : "<p class=\"note\">The best candidate (smallest criterion) is marked.</p>\n";
  if (gof)
    s += "<p class=\"note\">chi-square: the goodness-of-fit test of the text report, over bins of the fitted "
         "distribution.</p>\n";
  return s;
}

std::string FitSection(const PlotData& data, const FitFigures& f) {
  std::string s = "<section class=\"fit\">\n<h3>Distribution " + IntToStr(f.g) + ": <code>" + Esc(f.spec) +
                  "</code></h3>\n";
  if (!f.made) return s + "<p>" + Esc(f.note) + "</p>\n</section>\n";
  s += "<p>Fitted: <code>" + Esc(f.description) + "</code>; " + CriterionName(data.fitKind) + " = " +
       Number(f.criterion, 8) + "</p>\n";
  s += "<table class=\"parameters\">\n<thead><tr><th>parameter</th><th>value</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < f.parms.size(); ++i)
    s += "<tr><td>" + Esc(f.parmNames[i]) + "</td><td>" + Number(f.parms[i], 8) + "</td></tr>\n";
  s += "</tbody>\n</table>\n";
  if (!f.table.empty()) {
    s += "<table class=\"observed\">\n<caption>" + f.tableTitle +
         "</caption>\n<thead><tr><th></th><th>observed</th><th>predicted</th></tr></thead>\n<tbody>\n";
    for (const TableRow& r : f.table)
      s += "<tr><td>" + Esc(r.label) + "</td><td>" + Number(r.observed) + "</td><td>" +
           (r.predictedMissing ? std::string("does not exist") : Number(r.predicted)) + "</td></tr>\n";
    s += "</tbody>\n</table>\n";
  }
  s += "<div class=\"figures\">\n" + PerFitFigures(data, f) + "</div>\n</section>\n";
  return s;
}

// Returns plain text, which DataSetSection escapes; markup or entities added here would be shown
// literally.
std::string DataSummary(const PlotData& data) {
  switch (data.fitKind) {
    case LikelihoodFitKind:
      if (data.sorted.empty()) return "no scores";
      return IntToStr(static_cast<int64_t>(data.sorted.size())) + " scores from " + Number(data.sorted.front()) +
             " to " + Number(data.sorted.back()) + "; maximum-likelihood fits";
    case MomentsFitKind: return IntToStr(static_cast<int64_t>(data.targets.size())) + " moments; moment fits";
    case PercentilesFitKind:
      return IntToStr(static_cast<int64_t>(data.values.size())) + " percentiles; percentile fits";
    case ChiSquareFitKind:
      return IntToStr(data.edges.empty() ? 0 : static_cast<int64_t>(data.edges.size() - 1)) + " bins of " +
             IntToStr(data.count) + " observations; chi-square fits";
    default: return "no fit command";
  }
}

}  // namespace

std::string DataSetSection(int d, bool severalDataSets, const PlotData& data, const std::vector<FitFigures>& fits) {
  std::string s = "<section class=\"dataset\">\n<h2>" +
                  (severalDataSets ? "Data set " + IntToStr(d) : std::string("Data")) + "</h2>\n<p>" +
                  Esc(DataSummary(data)) + "</p>\n";
  // These pointers refer to elements of fits, so that vector must not change while the figures are
  // drawn. Skipped fits are left out of the shared figures but still get a row and a section.
  std::vector<const FitFigures*> made;
  for (const FitFigures& f : fits)
    if (f.made) made.push_back(&f);
  if (!fits.empty()) s += ComparisonTable(data, fits);
  if (!made.empty())
    s += "<div class=\"figures\">\n" + DensityFigure(data, made) + DistributionFigure(data, made) + "</div>\n";
  for (const FitFigures& f : fits) s += FitSection(data, f);
  s += "</section>\n";
  return s;
}

// Gathers the figures of each fit that was reached and hands them on in order. Without a fit
// command the section holds just the heading and the data summary.
std::string HtmlSection(const DataSetOutcome& out) {
  const PlotData data = PlotDataOf(out.Data, RunSettings.FitKind);
  std::vector<FitFigures> figures;
  if (data.fitKind == NoFit) return DataSetSection(out.Data.Number, !RunSettings.SingleDataSet, data, figures);
  for (const FitOutcome& fit : out.Fits) {
    if (fit.Number < 1) continue;  // not reached: the data set stopped before it
    if (fit.Status != FitStatus::Fitted || fit.Dist == nullptr) {
      figures.push_back(SkippedFit(fit.Number, fit.Spec,
                                   fit.Status == FitStatus::NoData
                                       ? "Skipped: the data set holds no data."
                                       : "Skipped: the distribution could not be made."));
      continue;
    }
    int free = 0;
    if (fit.Summary.Valid) {
      free = fit.Summary.FreeCount;
    } else {
      // Without a valid summary the free parameters are counted from the control string: each
      // character other than F or f counts as one, so three characters with a single F give 2.
      for (char c : fit.FitControl)
        if (c != 'F' && c != 'f') ++free;
    }
    // The report shows minus two times the log likelihood, and AIC and BIC start from that value,
    // so the likelihood criterion is doubled: 120.5 becomes 241.
    const Real criterion = data.fitKind == LikelihoodFitKind ? 2 * fit.Criterion : fit.Criterion;
    FitFigures f;
    try {
      f = CollectFit(*fit.Dist, fit.Number, fit.Spec, data, criterion, free);
    } catch (const RunStop&) {
      // A distribution that cannot be evaluated where a figure needs it
      // loses its figures, not the run its fit finished.
      f = SkippedFit(fit.Number, fit.Spec,
                     "Fitted as " + fit.Dist->Description +
                         ", but the figures could not be drawn: evaluating the fitted distribution stopped.");
    }
    // These are set after the try block because both CollectFit and SkippedFit build a new object,
    // which would discard values stored earlier.
    f.gofBins = fit.GofBins;
    f.chiSquare = fit.ChiSquare;
    f.df = fit.DegreesOfFreedom;
    f.hasP = fit.HasP;
    f.p = fit.P;
    figures.push_back(std::move(f));
  }
  return DataSetSection(out.Data.Number, !RunSettings.SingleDataSet, data, figures);
}

// The first characters matter beyond the browser: Open compares them with the start of an existing
// file to decide whether it is a report that can be appended to. The title is escaped in both
// places it appears.
std::string HtmlHead(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         Esc(title) +
         "</title>\n<style>\n"
         "body{font-family:sans-serif;margin:1.5em;color:#222;max-width:1200px}\n"
         "table{border-collapse:collapse;margin:.5em 0}\n"
         "th,td{border:1px solid #ccc;padding:.2em .6em;text-align:right}\n"
         "td:nth-child(2),th:nth-child(2){text-align:left}\n"
         "tr.best{font-weight:bold;background:#f2f2f2}\n"
         ".figures{display:flex;flex-wrap:wrap;gap:8px}\n"
         ".figures svg{max-width:100%;height:auto;border:1px solid #eee}\n"
         "section.fit{border-top:1px solid #ddd;margin-top:1em}\n"
         ".note{color:#555;font-size:90%}\n"
         "caption{text-align:left;font-weight:bold}\n"
         "</style>\n</head>\n<body>\n<h1>" +
         Esc(title) + "</h1>\n";
}

// Close writes exactly this text and Open looks for the same bytes at the end of an old report.
// After a change here, reports ending in the former text would no longer have their closing tags
// cut.
std::string HtmlTail() { return "</body>\n</html>\n"; }

// Returns true when a new page was started and false when an existing report is continued, in
// which case the title is not used. A missing or empty file counts as new even when appending was
// asked for.
bool HtmlReportFile::Open(const std::string& name, bool append, const std::string& title) {
  name_ = name;
  namespace fs = std::filesystem;
  std::error_code ec;
  bool fresh = true;
  if (append && fs::exists(name, ec) && fs::file_size(name, ec) > 0) {
    // Adding to a report: its closing tags are cut, the new data sets go
    // after the old ones, and the tags come back at the end.
    std::ifstream in(name, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old.rfind("<!DOCTYPE html>", 0) != 0)
      HaltWithMessage(name + " is not an HTML report, so the report cannot be appended to it.");
    const std::string tail = HtmlTail();
    // A report that was not closed has no closing tags, so nothing is cut and writing continues at
    // its end. Binary mode matters for the reading and the writing: newline translation would make
    // the length of the text differ from the bytes to remove.
    if (old.size() >= tail.size() && old.compare(old.size() - tail.size(), tail.size(), tail) == 0) {
      fs::resize_file(name, old.size() - tail.size(), ec);
      if (ec) RunTimeInputError("could not append to " + name);
    }
    fresh = false;
  }
  if (fresh)
    OpenForRewrite(file_, name, std::ios::binary);
  else
    file_.open(name, std::ios::out | std::ios::app | std::ios::binary);
  if (!file_.is_open()) RunTimeInputError("could not create " + name);
  if (fresh) file_ << HtmlHead(title);
  return fresh;
}

// Flushing after each section puts finished data sets on disk even if the run stops later, and
// lets a write failure such as a full disk show here. Without an open file the call does nothing.
void HtmlReportFile::Write(const std::string& section) {
  if (!file_.is_open()) return;
  file_ << section;
  file_.flush();
  if (file_.fail()) RunTimeInputError("could not write to " + name_);
}

// The stream state is checked after closing, since closing writes out what is still buffered and
// can fail itself. Once the file is closed, another Close or Write returns at once, so the closing
// tags are not written twice.
void HtmlReportFile::Close() {
  if (!file_.is_open()) return;
  file_ << HtmlTail();
  file_.close();
  if (file_.fail()) RunTimeInputError("could not finish writing " + name_);
}

}  // namespace kestrum
