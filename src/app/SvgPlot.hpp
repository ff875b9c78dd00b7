// A small writer of SVG figures for the HTML report: one pair of axes with
// ticks at round values, axis labels, a title, a legend, and series drawn as
// lines, step functions, points or bars. Series differ in colour and also in
// dash pattern or marker, so that a figure printed in grey stays readable.
// The figure needs no script and no external resource.
#pragma once
#include <string>
#include <vector>

#include "support/Real.hpp"

namespace kestrum {

// Round tick values covering [lo, hi]: steps of 1, 2 or 5 times a power of
// ten, about target of them, every tick inside the range.
std::vector<Real> NiceTicks(Real lo, Real hi, int target);

// The text of a tick value: as few digits as tell the ticks apart.
std::string TickText(Real value, Real step);

// Text with the characters that markup gives a meaning to escaped.
std::string XmlEscape(const std::string& text);

class SvgPlot {
 public:
  // Line: a polyline; Steps: a step function (horizontal, then vertical);
  // Points: markers; Bars: grey bars between edges (a histogram); Stems:
  // narrow bars in the series' colour at single values (probabilities of a
  // discrete distribution); Reference: a thin grey dashed line (the line
  // y = x of a Q-Q or P-P plot), which takes no colour of its own;
  // DataSteps: a broad light grey step function under the curves (an
  // empirical distribution function).
  enum class Style { Line, Steps, Points, Bars, Stems, Reference, DataSteps };
  enum class Corner { TopLeft, TopRight, BottomRight };

  SvgPlot(int width, int height, std::string title, std::string xLabel, std::string yLabel);

  // The ranges of the axes; without them the ranges cover the data.
  void SetXRange(Real lo, Real hi);
  void SetYRange(Real lo, Real hi);

  // Where the legend goes (top right unless set).
  void SetLegendCorner(Corner corner) { legend_ = corner; }

  // A series of points (x[i], y[i]). Bars: x holds the n + 1 edges and y the
  // n heights. Non-finite points are left out (a line is broken there).
  // slot chooses the colour, dash pattern and marker, so that a candidate
  // looks the same in every figure; -1 takes the next one in order.
  void Add(Style style, std::string label, std::vector<Real> x, std::vector<Real> y, int slot = -1);

  // The figure as an <svg> element. The series are clipped to the plotting
  // area by a nested viewport, so the figure needs no ids and any number of
  // them can stand in one page.
  std::string Render() const;

  // Where a data point lands on the canvas (after the ranges are known,
  // that is, after Render or with both ranges set).
  Real PixelX(Real x) const;
  Real PixelY(Real y) const;

 private:
  struct Series {
    Style style;
    std::string label;
    std::vector<Real> x;
    std::vector<Real> y;
    int slot;
  };
  void FixRanges() const;

  int width_;
  int height_;
  std::string title_;
  std::string xLabel_;
  std::string yLabel_;
  std::vector<Series> series_;
  Corner legend_ = Corner::TopRight;
  int nextSlot_ = 0;
  int stemSeries_ = 0;
  bool xSet_ = false;
  bool ySet_ = false;
  mutable Real xLo_ = 0, xHi_ = 1, yLo_ = 0, yHi_ = 1;
  // The plotting area inside the canvas.
  static constexpr Real MarginLeft = 64, MarginRight = 16, MarginTop = 32, MarginBottom = 48;
};

}  // namespace kestrum
