/*
 * Builds an SVG figure as one string. Add stores the series and settles each one's slot; Render
 * fixes the axis ranges, then writes title, axes, ticks, series and finally the legend, so that
 * later parts paint over earlier ones. Data coordinates pass through PixelX and PixelY, which
 * depend on the ranges FixRanges leaves in mutable members, and then through Num, which makes the
 * text. The slot picks colour, dash and marker both in the plot and in the legend, which keeps the
 * two in step.
 */
#include "app/SvgPlot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace kestrum {

namespace {

// Colours that stay apart for colour-blind readers and in grey (they differ
// in lightness too); each series also has its own dash pattern and marker.
constexpr const char* Colours[] = {"#000000", "#d55e00", "#0072b2", "#009e73", "#e69f00", "#56b4e9", "#cc79a7"};
constexpr const char* Dashes[] = {"", "7 3", "2 2", "8 3 2 3", "1 3", "12 4", "4 2 1 2"};
// Must equal the length of both tables above, since slots are reduced modulo this number before
// indexing them. Markers repeat every 4 slots instead, so slot 7 shares the colour of slot 0 but
// not its marker.
constexpr int NStyles = 7;

// Joins the parts into one text (appending, which also keeps g++ from a
// false warning about adding a literal to a string).
std::string Cat(std::initializer_list<std::string_view> parts) {
  // The parts may view temporaries such as the result of Num, which live only until the end of the
  // caller's full expression; the text is therefore copied into out. Summing the sizes first lets
  // one reservation hold it all.
  std::size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string out;
  out.reserve(n);
  for (std::string_view p : parts) out.append(p.data(), p.size());
  return out;
}

// A coordinate with two decimals. Figures write thousands of them, so the
// digits come from one rounding to hundredths rather than from snprintf.
std::string Num(Real x) {
  char buf[32];
  // NaN, infinities and huge values go to snprintf, because llround needs a result that fits a
  // long long. Below 1e15 the hundredths stay under about 1e17.
  if (!std::isfinite(x) || std::fabs(x) >= 1e15L) {
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(x));
    return buf;
  }
  const long long hundredths = std::llround(x * 100);
  unsigned long long u = hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths)
                                        : static_cast<unsigned long long>(hundredths);
  // Digits are written backwards from the end of buf: two decimals, the point, then the whole
  // part. The do loop runs at least once, so 0.05 (5 hundredths) becomes 0.05 and not .05; -1.5
  // gives 150 and then the sign. A value such as -0.004 rounds to 0 hundredths and gets no minus
  // sign.
  char* p = buf + sizeof buf;
  *--p = static_cast<char>('0' + u % 10);
  u /= 10;
  *--p = static_cast<char>('0' + u % 10);
  u /= 10;
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (hundredths < 0) *--p = '-';
  return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

// The outline of marker k at (x, y) as path data: circle, square, triangle
// or cross. A series of points is one path, which keeps big figures small.
std::string MarkerPath(int k, Real x, Real y) {
  // Each outline starts with an absolute move and continues in relative commands, so outlines can
  // be strung together in one path. The circle is two half arcs, out to the right edge and back.
  switch (k % 4) {
    case 0: return Cat({"M", Num(x - 2.5L), " ", Num(y), "a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0"});
    case 1: return Cat({"M", Num(x - 2.5L), " ", Num(y - 2.5L), "h5v5h-5z"});
    case 2: return Cat({"M", Num(x), " ", Num(y - 3), "l3 5.5h-6z"});
    default: return Cat({"M", Num(x - 3), " ", Num(y - 3), "l6 6m-6 0l6 -6"});
  }
}

std::string Marker(int k, Real x, Real y, const char* colour) {
  return Cat({"<path d=\"", MarkerPath(k, x, y), "\" fill=\"none\" stroke=\"", colour, "\" stroke-width=\"1.2\"/>"});
}

}  // namespace

std::vector<Real> NiceTicks(Real lo, Real hi, int target) {
  std::vector<Real> ticks;
  // Bounds that are not finite, or a target below 1, give no ticks. Reversed bounds are swapped,
  // and equal bounds give a single tick.
  if (!(std::isfinite(lo) && std::isfinite(hi)) || target < 1) return ticks;
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) return {lo};
  // raw is the exact spacing for target intervals, and power the power of ten at or below it. The
  // factor 10 in the loop is needed for cases such as raw = 7, where 5 is too small and the step
  // becomes 10.
  const Real raw = (hi - lo) / target;
  const Real power = std::pow(10.0L, std::floor(std::log10(raw)));
  // The smallest round step not below raw, unless it leaves fewer than half
  // the ticks asked for; then the round step below it.
  Real step = power, below = power;
  for (Real m : {1.0L, 2.0L, 5.0L, 10.0L}) {
    step = m * power;
    if (step >= raw) break;
    below = step;
  }
  // For 0 to 8.4 with target 4, raw is 2.1 and the loop stops at 5; 8.4/5 = 1.68 is under 2, so
  // the step falls back to 2 and the ticks are 0, 2, 4, 6, 8.
  if ((hi - lo) / step < target / 2.0L && below < step) step = below;
  // The slack of 1e-9 steps, here and in the loop's end test, keeps a tick that falls on a bound
  // when rounding puts it slightly outside.
  const Real first = std::ceil(lo / step - 1e-9L);
  for (Real k = first; k * step <= hi + step * 1e-9L; k += 1) {
    // Multiplying k by step avoids the error that repeated addition would build up. Values next to
    // zero are snapped to 0, so that no tiny remainder or negative zero reaches the label.
    const Real t = k * step;
    ticks.push_back(std::fabs(t) < step * 1e-9L ? 0 : t);
    // Bounds the loop at 101 ticks, also when k is so large that adding 1 no longer changes it.
    if (ticks.size() > 100) break;
  }
  return ticks;
}

std::string TickText(Real value, Real step) {
  int decimals = 0;
  // A step of 0.05 has -log10 of about 1.3, so two decimals; 0.1 gives one. The small subtraction
  // stops rounding just above a whole number from adding a decimal.
  if (step > 0 && step < 1) decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9L));
  char buf[48];
  // Very large and very small values switch to three significant digits: 1234567 is written as
  // 1.23e+06.
  if (std::fabs(value) >= 1e6L || (value != 0 && std::fabs(value) < 1e-4L)) {
    std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(value));
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
  }
  return buf;
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersands of the inserted entities are not escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

SvgPlot::SvgPlot(int width, int height, std::string title, std::string xLabel, std::string yLabel)
    : width_(width), height_(height), title_(std::move(title)), xLabel_(std::move(xLabel)),
      yLabel_(std::move(yLabel)) {}

void SvgPlot::SetXRange(Real lo, Real hi) {
  xLo_ = lo;
  xHi_ = hi;
  xSet_ = true;
}

void SvgPlot::SetYRange(Real lo, Real hi) {
  yLo_ = lo;
  yHi_ = hi;
  ySet_ = true;
}

void SvgPlot::Add(Style style, std::string label, std::vector<Real> x, std::vector<Real> y, int slot) {
  if (style == Style::Bars || style == Style::Reference || style == Style::DataSteps) {
    slot = 0;  // drawn in grey whatever the slot
  } else if (slot < 0) {
    slot = nextSlot_++;
  } else {
    // Automatic numbering moves past a slot given by hand: after slot 2 the next automatic one is
    // 3. Grey series leave the counter alone.
    nextSlot_ = std::max(nextSlot_, slot + 1);
  }
  // Render needs the total number of stem series before drawing the first one, to centre the group
  // on its value.
  if (style == Style::Stems) ++stemSeries_;
  series_.push_back({style, std::move(label), std::move(x), std::move(y), slot});
}

void SvgPlot::FixRanges() const {
  // Ranges set by the caller are kept as they are. If just one axis is set, the other is still
  // worked out from the data, including series added since the last Render.
  if (xSet_ && ySet_) return;
  Real xl = INFINITY, xh = -INFINITY, yl = INFINITY, yh = -INFINITY;
  for (const Series& s : series_) {
    for (Real v : s.x)
      if (std::isfinite(v)) xl = std::min(xl, v), xh = std::max(xh, v);
    for (Real v : s.y)
      if (std::isfinite(v)) yl = std::min(yl, v), yh = std::max(yh, v);
    // Bars and stems are drawn from y = 0, so the axis has to reach down to that baseline.
    if (s.style == Style::Bars || s.style == Style::Stems) yl = std::min(yl, 0.0L);
  }
  if (!xSet_) {
    xLo_ = std::isfinite(xl) ? xl : 0;
    xHi_ = std::isfinite(xh) ? xh : 1;
    // Without finite data the range is 0 to 1, and a single value v gets v to v + 1. Either way
    // the range is not empty, which PixelX needs because it divides by it; the y axis is treated
    // alike.
    if (xHi_ <= xLo_) xHi_ = xLo_ + 1;
  }
  if (!ySet_) {
    yLo_ = std::isfinite(yl) ? yl : 0;
    yHi_ = std::isfinite(yh) ? yh : 1;
    if (yHi_ <= yLo_) yHi_ = yLo_ + 1;
    yHi_ += (yHi_ - yLo_) * 0.05L;  // head room above the highest point
  }
}

Real SvgPlot::PixelX(Real x) const {
  // On a canvas 640 wide the plotting area is 560 wide, so a point halfway along the range lands
  // at 64 + 280 = 344. A range set by hand must have different ends, since their difference is the
  // divisor.
  return MarginLeft + (x - xLo_) / (xHi_ - xLo_) * (width_ - MarginLeft - MarginRight);
}

Real SvgPlot::PixelY(Real y) const {
  // Subtracted from the bottom edge because SVG's y grows downwards. At height 400, yLo lands at
  // 352 and yHi at 32.
  return height_ - MarginBottom - (y - yLo_) / (yHi_ - yLo_) * (height_ - MarginTop - MarginBottom);
}

std::string SvgPlot::Render() const {
  // Has to come first: the ticks and every pixel position below read the ranges it sets.
  FixRanges();
  const Real left = MarginLeft, right = width_ - MarginRight, top = MarginTop, bottom = height_ - MarginBottom;
  const std::string w = std::to_string(width_), h = std::to_string(height_);
  std::string s = Cat({"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", w, "\" height=\"", h,
                       "\" viewBox=\"0 0 ", w, " ", h, "\" role=\"img\" font-family=\"sans-serif\" font-size=\"11\">\n"});
  s += Cat({"<title>", XmlEscape(title_), "</title>\n"});
  s += Cat({"<rect x=\"0\" y=\"0\" width=\"", w, "\" height=\"", h, "\" fill=\"#ffffff\"/>\n"});
  s += Cat({"<text x=\"", Num((left + right) / 2), "\" y=\"18\" text-anchor=\"middle\" font-size=\"13\">",
            XmlEscape(title_), "</text>\n"});
  // Axes, ticks and grid lines.
  s += Cat({"<g stroke=\"#999999\" stroke-width=\"1\">\n<line x1=\"", Num(left), "\" y1=\"", Num(bottom), "\" x2=\"",
            Num(right), "\" y2=\"", Num(bottom), "\"/>\n<line x1=\"", Num(left), "\" y1=\"", Num(top), "\" x2=\"",
            Num(left), "\" y2=\"", Num(bottom), "\"/>\n</g>\n"});
  // Asks for about one tick per 70 pixels of plotting width, 80 being the sum of the side margins:
  // a width of 640 gives a target of 8. The y axis uses 45 pixels in the same way, and at least 2
  // are asked for.
  const std::vector<Real> xt = NiceTicks(xLo_, xHi_, std::max(2, (width_ - 80) / 70));
  const std::vector<Real> yt = NiceTicks(yLo_, yHi_, std::max(2, (height_ - 80) / 45));
  // The spacing sets the decimals of the labels in TickText; a lone tick has no spacing, so 1
  // stands in.
  const Real xStep = xt.size() > 1 ? xt[1] - xt[0] : 1;
  const Real yStep = yt.size() > 1 ? yt[1] - yt[0] : 1;
  s += "<g fill=\"#333333\">\n";
  for (Real t : xt) {
    const std::string px = Num(PixelX(t));
    s += Cat({"<line x1=\"", px, "\" y1=\"", Num(bottom), "\" x2=\"", px, "\" y2=\"", Num(bottom + 4),
              "\" stroke=\"#999999\"/><text x=\"", px, "\" y=\"", Num(bottom + 16), "\" text-anchor=\"middle\">",
              TickText(t, xStep), "</text>\n"});
  }
  for (Real t : yt) {
    const Real py = PixelY(t);
    s += Cat({"<line x1=\"", Num(left - 4), "\" y1=\"", Num(py), "\" x2=\"", Num(right), "\" y2=\"", Num(py),
              "\" stroke=\"#e6e6e6\"/><text x=\"", Num(left - 6), "\" y=\"", Num(py + 4), "\" text-anchor=\"end\">",
              TickText(t, yStep), "</text>\n"});
  }
  s += Cat({"<text x=\"", Num((left + right) / 2), "\" y=\"", Num(height_ - 10.0L), "\" text-anchor=\"middle\">",
            XmlEscape(xLabel_), "</text>\n"});
  s += Cat({"<text transform=\"translate(14,", Num((top + bottom) / 2), ") rotate(-90)\" text-anchor=\"middle\">",
            XmlEscape(yLabel_), "</text>\n</g>\n"});
  // The series, in a nested viewport over the plotting area that clips them;
  // its view box keeps the canvas coordinates.
  s += Cat({"<svg x=\"", Num(left), "\" y=\"", Num(top), "\" width=\"", Num(right - left), "\" height=\"",
            Num(bottom - top), "\" viewBox=\"", Num(left), " ", Num(top), " ", Num(right - left), " ",
            Num(bottom - top), "\" overflow=\"hidden\">\n"});
  int stem = 0;
  for (const Series& se : series_) {
    const int k = se.slot;
    const char* colour = Colours[k % NStyles];
    const char* dash = Dashes[k % NStyles];
    const std::string dashAttr = *dash ? Cat({" stroke-dasharray=\"", dash, "\""}) : std::string();
    switch (se.style) {
      case Style::Line:
      case Style::Steps:
      case Style::DataSteps:
      case Style::Reference: {
        std::string d;
        // pen tells whether the path has a current point. A non-finite point clears it, so the
        // next good one starts a new subpath with M and leaves a gap instead of a bridging line.
        bool pen = false;
        for (std::size_t i = 0; i < se.x.size() && i < se.y.size(); ++i) {
          if (!std::isfinite(se.x[i]) || !std::isfinite(se.y[i])) {
            pen = false;
            continue;
          }
          const std::string px = Num(PixelX(se.x[i])), py = Num(PixelY(se.y[i]));
          // For steps, H carries the previous height to the new x and V then jumps to the new y,
          // so each y holds from its own x onwards.
          if (!pen) d += Cat({"M", px, " ", py});
          else if (se.style == Style::Steps || se.style == Style::DataSteps) d += Cat({"H", px, "V", py});
          else d += Cat({"L", px, " ", py});
          pen = true;
        }
        if (se.style == Style::Reference)
          s += Cat({"<path d=\"", d, "\" fill=\"none\" stroke=\"#8c8c8c\" stroke-width=\"1\" stroke-dasharray=\"3 3\"/>\n"});
        else if (se.style == Style::DataSteps)
          s += Cat({"<path d=\"", d, "\" fill=\"none\" stroke=\"#b3b3b3\" stroke-width=\"3\"/>\n"});
        else
          s += Cat({"<path d=\"", d, "\" fill=\"none\" stroke=\"", colour, "\" stroke-width=\"1.6\"", dashAttr, "/>\n"});
        break;
      }
      case Style::Points: {
        std::string d;
        for (std::size_t i = 0; i < se.x.size() && i < se.y.size(); ++i) {
          if (std::isfinite(se.x[i]) && std::isfinite(se.y[i])) d += MarkerPath(k, PixelX(se.x[i]), PixelY(se.y[i]));
        }
        if (!d.empty())
          s += Cat({"<path d=\"", d, "\" fill=\"none\" stroke=\"", colour, "\" stroke-width=\"1.2\"/>\n"});
        break;
      }
      case Style::Bars:
        // Bar i lies between edges i and i + 1, hence the bound on i + 1. Edges should ascend, as
        // the width is their plain difference.
        for (std::size_t i = 0; i + 1 < se.x.size() && i < se.y.size(); ++i) {
          if (!std::isfinite(se.y[i]) || !std::isfinite(se.x[i]) || !std::isfinite(se.x[i + 1])) continue;
          // The rectangle starts at the upper of the value and the baseline and takes the absolute
          // height, so negative values hang below zero.
          const Real x0 = PixelX(se.x[i]), x1 = PixelX(se.x[i + 1]), y0 = PixelY(se.y[i]), base = PixelY(0);
          s += Cat({"<rect x=\"", Num(x0), "\" y=\"", Num(std::min(y0, base)), "\" width=\"", Num(x1 - x0),
                    "\" height=\"", Num(std::fabs(base - y0)), "\" fill=\"#d9d9d9\" stroke=\"#8c8c8c\"/>\n"});
        }
        break;
      case Style::Stems: {
        // Side by side when several discrete series share a value.
        const Real offset = (stem - (stemSeries_ - 1) / 2.0L) * 4;
        // Stems are 3 pixels wide and spaced 4 apart: three stem series get offsets -4, 0 and 4,
        // two get -2 and 2. The count goes up once per series, even if none of its points is
        // drawn.
        ++stem;
        for (std::size_t i = 0; i < se.x.size() && i < se.y.size(); ++i) {
          if (!std::isfinite(se.x[i]) || !std::isfinite(se.y[i])) continue;
          const Real px = PixelX(se.x[i]) + offset, py = PixelY(se.y[i]), base = PixelY(0);
          s += Cat({"<rect x=\"", Num(px - 1.5L), "\" y=\"", Num(std::min(py, base)), "\" width=\"3\" height=\"",
                    Num(std::fabs(base - py)), "\" fill=\"", colour, "\"/>", Marker(k, px, py, colour), "\n"});
        }
        break;
      }
    }
  }
  s += "</svg>\n";
  // Legend, one line per labelled series, on a white ground in its corner.
  int entries = 0;
  for (const Series& se : series_)
    if (!se.label.empty()) ++entries;
  if (entries > 0) {
    std::size_t longest = 0;
    for (const Series& se : series_) longest = std::max(longest, se.label.size());
    // Estimates 6.2 pixels per byte of the longest label plus 34 for the sample and padding, so 10
    // bytes give 96. The width is capped to fit the plotting area, but the text itself is not
    // shortened.
    const Real boxW = std::min<Real>(right - left - 8, 34 + 6.2L * static_cast<Real>(longest));
    const Real boxH = 15.0L * entries + 6;
    // Of the three corners only TopLeft moves the box left and only BottomRight moves it down.
    const Real lx = legend_ == Corner::TopLeft ? left + 6 : right - 6 - boxW;
    const Real top0 = legend_ == Corner::BottomRight ? bottom - 6 - boxH : top + 6;
    s += Cat({"<rect x=\"", Num(lx), "\" y=\"", Num(top0), "\" width=\"", Num(boxW), "\" height=\"", Num(boxH),
              "\" fill=\"#ffffff\" fill-opacity=\"0.85\" stroke=\"#cccccc\"/>\n"});
    // ly is the text baseline of the current entry; samples are placed relative to it. Three
    // entries make a box 51 high with baselines 15, 30 and 45 below its top.
    Real ly = top0 + 15;
    for (const Series& se : series_) {
      // Skipped without advancing ly, matching the count of entries that set the box height.
      if (se.label.empty()) continue;
      const char* colour = Colours[se.slot % NStyles];
      const char* dash = Dashes[se.slot % NStyles];
      const Real x0 = lx + 6;
      if (se.style == Style::Bars) {
        s += Cat({"<rect x=\"", Num(x0), "\" y=\"", Num(ly - 8), "\" width=\"20\" height=\"8\" fill=\"#d9d9d9\" stroke=\"#8c8c8c\"/>"});
      } else if (se.style == Style::Points) {
        s += Marker(se.slot, x0 + 10, ly - 4, colour);
      } else if (se.style == Style::Stems) {
        s += Cat({"<rect x=\"", Num(x0 + 8.5L), "\" y=\"", Num(ly - 10), "\" width=\"3\" height=\"10\" fill=\"", colour,
                  "\"/>", Marker(se.slot, x0 + 10, ly - 10, colour)});
      } else if (se.style == Style::DataSteps) {
        s += Cat({"<line x1=\"", Num(x0), "\" y1=\"", Num(ly - 4), "\" x2=\"", Num(x0 + 20), "\" y2=\"", Num(ly - 4),
                  "\" stroke=\"#b3b3b3\" stroke-width=\"3\"/>"});
      } else if (se.style == Style::Reference) {
        s += Cat({"<line x1=\"", Num(x0), "\" y1=\"", Num(ly - 4), "\" x2=\"", Num(x0 + 20), "\" y2=\"", Num(ly - 4),
                  "\" stroke=\"#8c8c8c\" stroke-width=\"1\" stroke-dasharray=\"3 3\"/>"});
      } else {
        s += Cat({"<line x1=\"", Num(x0), "\" y1=\"", Num(ly - 4), "\" x2=\"", Num(x0 + 20), "\" y2=\"", Num(ly - 4),
                  "\" stroke=\"", colour, "\" stroke-width=\"1.6\"",
                  *dash ? Cat({" stroke-dasharray=\"", dash, "\""}) : std::string(), "/>"});
      }
      s += Cat({"<text x=\"", Num(x0 + 26), "\" y=\"", Num(ly), "\">", XmlEscape(se.label), "</text>\n"});
      ly += 15;
    }
  }
  s += "</svg>\n";
  return s;
}

}  // namespace kestrum
