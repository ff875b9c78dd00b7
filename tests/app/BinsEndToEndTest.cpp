// The bin approximations through the program with the three fit kinds the
// bundled example does not use: each shape approximating a normal fitted to
// data of Normal(100,15) given exactly, by closed form: its mean and
// variance; its quantiles (100 + 15 z with z from the normal table); and
// bin counts of 100000 in proportion to its bin probabilities (Phi at -4,
// -2, -1 and 0 standard deviations: 0.0000317, 0.0227501, 0.158655, 0.5).
// The estimates come back within the approximation's own error: 201 bins
// over the normal's 40 standard deviations are 0.2 sigma wide, which widens
// the shapes by a few parts in a thousand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"

namespace kestrum {
namespace {

struct Case {
  const char* name;
  std::string distribution;
  std::string fit;  // the fit command and its inline data
};

std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, '\t')) fields.push_back(f);
  return fields;
}

TEST(EndToEndBins, EachFitKindRecoversTheNormalsParameters) {
  const std::vector<Case> cases = {
      {"moments", "ApprPolygon(Normal(90,20),201)", "MOMENTFIT 2\n100\n225\n"},
      {"moments of the centres", "ApprBinCen(Normal(90,20),201)", "MOMENTFIT 2\n100\n225\n"},
      {"percentiles", "ApprFreqPolygon(Normal(90,20),201)",
       "PCTILEFIT 4\n.1 80.7767265168\n.25 89.8826537471\n.5 100\n.9 119.2232734832\n"},
      {"chi-square", "ApprHistogram(Normal(90,20),201)",
       "CHISQFIT 6\n40\n70 2272\n85 13591\n100 34134\n115 34134\n130 13591\n160 2272\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedTempDir dir;
    test::WriteFile("fit.rsp", "TABOUTPUT\nNDISTS 1\n" + c.distribution + "  RR\n" + c.fit + "OUTFILE !fit\n");
    const test::ProgramRun run = test::RunProgram({"@fit"});
    ASSERT_EQ(run.code, 0) << run.console;
    EXPECT_NE(run.console.find("Kestrum terminated normally."), std::string::npos) << run.console;
    const std::vector<std::string> f = TabFields(test::ReadFile("fit.tab"));
    ASSERT_GE(f.size(), 3u) << test::ReadFile("fit.tab");
    EXPECT_NEAR(std::stod(f[1]), 100, 0.05);
    EXPECT_NEAR(std::stod(f[2]), 15, 0.15);
    const std::string text = test::ReadFile("fit.txt");
    const std::string shape = c.distribution.substr(0, c.distribution.find('('));
    EXPECT_NE(text.find("Best fitting parameters for distribution 1: " + shape + "(Normal("), std::string::npos) << text;
    EXPECT_NE(text.find("),201)"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace kestrum
