// The SVG figure writer: round ticks, where data land on the canvas, broken
// lines at undefined points, and text escaped for the markup.
#include <gtest/gtest.h>

#include "NearReal.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "app/SvgPlot.hpp"

using namespace kestrum;

namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SvgPlot, TicksAreRoundValuesInsideTheRange) {
  struct Case {
    Real lo, hi;
    int target;
    std::vector<Real> ticks;
  };
  const std::vector<Case> cases = {
      {0, 1, 5, {0, 0.2L, 0.4L, 0.6L, 0.8L, 1}},
      {-3.7L, 12.1L, 5, {0, 5, 10}},
      {0.0012L, 0.0049L, 4, {0.002L, 0.003L, 0.004L}},
      {-250, 250, 4, {-200, 0, 200}},
      {5, 5, 5, {5}},
      // The round step above the raw one would leave a single tick.
      {50, 880, 4, {200, 400, 600, 800}},
  };
  for (const Case& c : cases) {
    const std::vector<Real> t = NiceTicks(c.lo, c.hi, c.target);
    ASSERT_EQ(t.size(), c.ticks.size()) << c.lo << " " << c.hi;
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR_REAL(t[i], c.ticks[i], 1e-12);
  }
  EXPECT_TRUE(NiceTicks(0, INFINITY, 5).empty());
  EXPECT_EQ(TickText(0.2L, 0.2L), "0.2");
  EXPECT_EQ(TickText(0.05L, 0.05L), "0.05");
  EXPECT_EQ(TickText(10, 5), "10");
  EXPECT_EQ(TickText(2.5e7L, 1e7L), "2.5e+07");
}

TEST(SvgPlot, DataLandWhereTheAxesPutThem) {
  SvgPlot plot(400, 300, "t", "x", "y");
  plot.SetXRange(0, 10);
  plot.SetYRange(0, 1);
  // The plotting area spans x pixels 64..384 and y pixels 252..32.
  EXPECT_EQ(plot.PixelX(0), 64);
  EXPECT_EQ(plot.PixelX(5), 224);
  EXPECT_EQ(plot.PixelY(0), 252);
  EXPECT_EQ(plot.PixelY(0.5L), 142);
  plot.Add(SvgPlot::Style::Line, "density", {5, 10}, {0.5L, 1});
  const std::string svg = plot.Render();
  EXPECT_NE(svg.find("M224.00 142.00L384.00 32.00"), std::string::npos) << svg;
  // The series are clipped by a nested viewport over the plotting area.
  EXPECT_NE(svg.find("<svg x=\"64.00\" y=\"32.00\" width=\"320.00\" height=\"220.00\" "
                     "viewBox=\"64.00 32.00 320.00 220.00\" overflow=\"hidden\">"),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
  EXPECT_EQ(Count(svg, "<svg"), Count(svg, "</svg>"));
}

TEST(SvgPlot, UndefinedPointsBreakALineAndStepsAreHorizontalThenVertical) {
  SvgPlot plot(400, 300, "t", "x", "y");
  plot.SetXRange(0, 2);
  plot.SetYRange(0, 1);
  plot.Add(SvgPlot::Style::Line, "", {0, 1, 2}, {0, NAN, 1});
  plot.Add(SvgPlot::Style::Steps, "ecdf", {0, 1}, {0, 1});
  const std::string svg = plot.Render();
  EXPECT_NE(svg.find("d=\"M64.00 252.00M384.00 32.00\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("d=\"M64.00 252.00H224.00V32.00\""), std::string::npos) << svg;
  // The second series is dashed, so that it stays apart in grey.
  EXPECT_NE(svg.find("stroke-dasharray=\"7 3\""), std::string::npos);
}

TEST(SvgPlot, TextIsEscaped) {
  EXPECT_EQ(XmlEscape("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
  SvgPlot plot(300, 200, "Normal(0,1) & <data>", "x", "y");
  plot.Add(SvgPlot::Style::Points, "n<5", {1, 2}, {1, 2});
  const std::string svg = plot.Render();
  EXPECT_NE(svg.find("Normal(0,1) &amp; &lt;data&gt;"), std::string::npos);
  EXPECT_NE(svg.find("n&lt;5"), std::string::npos);
  EXPECT_EQ(svg.find("<data>"), std::string::npos);
}

TEST(SvgPlot, StemsStandSideBySideAndASlotKeepsItsStyle) {
  SvgPlot plot(400, 300, "t", "x", "y");
  plot.SetXRange(0, 2);
  plot.SetYRange(0, 1);
  plot.Add(SvgPlot::Style::Bars, "data", {0, 2}, {0.25L});  // grey, takes no slot
  plot.Add(SvgPlot::Style::Stems, "a", {1}, {0.5L}, 0);
  plot.Add(SvgPlot::Style::Stems, "b", {1}, {0.5L}, 3);
  // Off the canvas: clipped, and written with its sign.
  plot.Add(SvgPlot::Style::Line, "c", {-1, 0}, {2, 0}, 3);
  const std::string svg = plot.Render();
  // x = 1 is pixel 224; the two stems sit 2 pixels to either side, 3 wide,
  // from y = 0.5 (pixel 142) down to the axis (pixel 252).
  EXPECT_NE(svg.find("<rect x=\"220.50\" y=\"142.00\" width=\"3\" height=\"110.00\" fill=\"#000000\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<rect x=\"224.50\" y=\"142.00\" width=\"3\" height=\"110.00\" fill=\"#009e73\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("d=\"M-96.00 -188.00L64.00 252.00\" fill=\"none\" stroke=\"#009e73\" stroke-width=\"1.6\" "
                     "stroke-dasharray=\"8 3 2 3\"/>"),
            std::string::npos)
      << svg;
  for (const char* label : {">data</text>", ">a</text>", ">b</text>", ">c</text>"})
    EXPECT_EQ(Count(svg, label), 1) << label;  // one legend line each
}

}  // namespace
