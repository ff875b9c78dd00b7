// The HTML report: where a known density lands in its figure, the thinning
// of big data sets, pages that a strict checker on Python's HTML parser
// accepts for every fit kind, appending and an interrupted run, and the
// bundled demo's page opened in a real headless browser.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "NearReal.hpp"
#include "SpecificationList.hpp"
#include "app/DataSetFits.hpp"
#include "app/HtmlReport.hpp"
#include "app/RunSettings.hpp"
#include "support/Console.hpp"
#include "app/SvgPlot.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "support/RunAbort.hpp"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunProgram;
using test::ScopedTempDir;
using test::WriteFile;

const std::string kChecker = std::string(KESTRUM_CASES_DIR) + "/../check_html.py";

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string Pixel(long double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2Lf", v);
  return buf;
}

bool HavePython() { return Shell("command -v python3 > /dev/null 2>&1") == 0; }

// The strict check of a page; its faults, or empty when it passes.
std::string CheckPage(const std::string& name, bool allowUnclosed = false) {
  const int code = Shell("python3 '" + kChecker + "' '" + name + "'" + (allowUnclosed ? " --allow-unclosed" : "") +
                         " > check.out 2>&1");
  return code == 0 ? std::string() : "exit " + std::to_string(code) + ":\n" + ReadFile("check.out");
}

std::unique_ptr<GenericRV> Make(const std::string& spec) {
  std::unique_ptr<GenericRV> rv;
  EXPECT_TRUE(MakeDistributionOK(rv, spec)) << spec;
  return rv;
}

TEST(HtmlReport, ThinnedRanksKeepBothEndsAndSpreadEvenly) {
  struct Case {
    int32_t n, most;
    std::size_t size;
  };
  for (const Case& c : {Case{1, 200, 1}, Case{150, 200, 150}, Case{200, 200, 200}, Case{201, 200, 200},
                        Case{6000, 200, 200}, Case{6550, 400, 400}}) {
    const std::vector<int32_t> r = ThinnedRanks(c.n, c.most);
    ASSERT_EQ(r.size(), c.size) << c.n;
    EXPECT_EQ(r.front(), 1);
    EXPECT_EQ(r.back(), c.n);
    int32_t widest = 0, narrowest = c.n;
    for (std::size_t i = 1; i < r.size(); ++i) {
      ASSERT_GT(r[i], r[i - 1]);
      widest = std::max(widest, r[i] - r[i - 1]);
      narrowest = std::min(narrowest, r[i] - r[i - 1]);
    }
    if (r.size() > 1) {
      EXPECT_LE(widest - narrowest, 1) << c.n;  // evenly spread
    }
  }
  EXPECT_TRUE(ThinnedRanks(0, 200).empty());
}

// Normal(2, 0.5) on x from 0 to 4 and y from 0 to 1 in a 400 x 300 canvas:
// the plotting area spans x pixels 64..384 and y pixels 252..32, so the mean
// lands at x = 224 and the density there, 1/(sigma sqrt(2 pi)), at
// y = 252 - 220 * 0.7978845608; the distribution function is 1/2 there.
TEST(HtmlReport, NormalDensityAtItsMeanLandsWhereTheClosedFormPutsIt) {
  std::unique_ptr<GenericRV> rv = Make("Normal(2,0.5)");
  PlotData data;
  data.lo = 0;
  data.hi = 4;
  const FitFigures f = CollectFit(*rv, 1, "Normal(2,0.5)", data, 0, 2);
  ASSERT_FALSE(f.pdfX.empty());
  EXPECT_EQ(f.pdfX.front(), 0);
  EXPECT_EQ(f.pdfX.back(), 4);
  const long double peak = 1 / (0.5L * std::sqrt(2 * std::numbers::pi_v<long double>));
  for (bool density : {true, false}) {
    SvgPlot plot(400, 300, "t", "x", "y");
    plot.SetXRange(0, 4);
    plot.SetYRange(0, 1);
    plot.Add(SvgPlot::Style::Line, "Normal", density ? f.pdfX : f.cdfX, density ? f.pdf : f.cdf);
    const std::string svg = plot.Render();
    const std::string at = "L224.00 " + Pixel(252 - 220 * (density ? peak : 0.5L));
    EXPECT_NE(svg.find(at), std::string::npos) << at << "\n" << svg;
  }
}

// A discrete family is drawn as probabilities at its values: Poisson(3) at
// 2 is 4.5 e^-3.
TEST(HtmlReport, DiscreteFamilyGivesItsProbabilitiesAtItsValues) {
  std::unique_ptr<GenericRV> rv = Make("Poisson(3)");
  PlotData data;
  data.lo = -0.5L;
  data.hi = 10.5L;
  const FitFigures f = CollectFit(*rv, 1, "Poisson(3)", data, 0, 1);
  EXPECT_TRUE(f.discrete);
  ASSERT_EQ(f.pdfX.size(), 11u);
  EXPECT_EQ(f.pdfX[2], 2);
  EXPECT_NEAR_REAL(f.pdf[2], 4.5L * std::exp(-3.0L), 1e-15);
  // The distribution function is a step function with a step at each value.
  ASSERT_EQ(f.cdfX.size(), 13u);
  EXPECT_NEAR_REAL(f.cdf[3], 8.5L * std::exp(-3.0L), 1e-15);  // P(X <= 2) at x = 2
}

// Every registered family, derived ones included, is drawn from its own
// functions: a likelihood data set of its 40 quantiles at (i - 1/2)/40 gives
// curves that are densities and distribution functions, a Q-Q plot that
// rises, and a section; nothing stops the run.
class EveryFamily : public testing::TestWithParam<test::Specification> {};

TEST_P(EveryFamily, IsDrawnFromItsOwnFunctions) {
  const std::string& spec = GetParam().examples.front().text;
  CaptureConsole quiet;  // the families' warnings are not what this checks
  ScopedThreadConsole scope(&quiet);
  std::unique_ptr<GenericRV> rv;
  ASSERT_TRUE(MakeDistributionOK(rv, spec) && rv != nullptr) << spec;
  DataSetInput in;
  in.ObsCount = 40;
  in.Scores.assign(42, 0);
  for (int i = 1; i <= 40; ++i) in.Scores[static_cast<std::size_t>(i)] = rv->InverseCDF((i - 0.5L) / 40);
  try {
    const PlotData data = PlotDataOf(in, LikelihoodFitKind);
    ASSERT_LT(data.lo, data.hi) << spec;
    const FitFigures f = CollectFit(*rv, 1, spec, data, 0, 1);
    ASSERT_FALSE(f.pdf.empty()) << spec;
    for (std::size_t i = 0; i < f.pdf.size(); ++i) {
      if (std::isfinite(f.pdf[i])) {
        EXPECT_GE(f.pdf[i], 0) << spec << " at " << f.pdfX[i];
      }
    }
    for (std::size_t i = 0; i < f.cdf.size(); ++i) {
      EXPECT_GE(f.cdf[i], -1e-9L) << spec << " at " << f.cdfX[i];
      EXPECT_LE(f.cdf[i], 1 + 1e-9L) << spec << " at " << f.cdfX[i];
      if (i > 0) {
        EXPECT_GE(f.cdf[i], f.cdf[i - 1] - 1e-6L) << spec << " at " << f.cdfX[i];
      }
    }
    ASSERT_EQ(f.qqTheoretical.size(), 40u);
    for (std::size_t i = 1; i < f.qqTheoretical.size(); ++i)
      EXPECT_GE(f.qqTheoretical[i], f.qqTheoretical[i - 1]) << spec;
    const std::string section = DataSetSection(1, false, data, {f});
    EXPECT_EQ(Count(section, "<svg xmlns"), 4) << spec;
  } catch (const RunStop&) {
    ADD_FAILURE() << spec << " stopped while drawn:\n" << quiet.Output();
  }
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamily, testing::ValuesIn(test::Specifications()),
                         [](const auto& info) { return info.param.family; });

class HtmlPage : public testing::Test {
 protected:
  void SetUp() override {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed, so the page cannot be parsed";
  }
  ScopedTempDir dir;
};

TEST_F(HtmlPage, DemoPageParsesStrictlyAndShowsEveryCandidate) {
  for (const char* name : {"demo.rsp", "rt.dat"}) fs::copy_file(fs::path(KESTRUM_EXAMPLES_DIR) / name, name);
  const test::ProgramRun run = RunProgram({"@demo"});
  ASSERT_EQ(run.code, 0) << run.console;
  EXPECT_NE(run.console.find("Reports written: demo.txt, demo.tab, demo.html"), std::string::npos) << run.console;
  EXPECT_EQ(CheckPage("demo.html"), "");
  const std::string page = ReadFile("demo.html");
  // Two shared figures and a Q-Q and a P-P plot per candidate.
  EXPECT_EQ(Count(page, "<svg xmlns"), 2 + 2 * 4);
  EXPECT_EQ(Count(page, "<section class=\"fit\">"), 4);
  EXPECT_EQ(Count(page, "<tr class=\"best\">"), 1);
  for (const char* spec : {"Normal(400,100)", "LogNormal(6,0.5)", "Gamma(10,0.02)", "Weibull(400,2,0)"})
    EXPECT_NE(page.find(spec), std::string::npos) << spec;
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("href="), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST_F(HtmlPage, BigDataSetIsThinnedSoThePageStaysSmall) {
  std::ostringstream scores;
  for (int i = 1; i <= 6000; ++i) scores << 100 + (i * 7919 % 6000) / 60.0 + (i % 7) << '\n';
  WriteFile("big.dat", scores.str());
  WriteFile("big.rsp", "HTMLOUTPUT\nNDISTS 2\nNormal(150,30)\nUniform(90,210)\nMLEFIT big.dat\nOUTFILE !big\n");
  const test::ProgramRun run = RunProgram({"@big"});
  ASSERT_EQ(run.code, 0) << run.console;
  EXPECT_EQ(CheckPage("big.html"), "");
  const std::string page = ReadFile("big.html");
  EXPECT_LT(page.size(), 200000u);
  // Candidate 1 draws circles: at most 200 in its Q-Q and 200 in its P-P
  // plot, and one in the legend of each.
  const int circles = Count(page, "a2.5 2.5 0 1 0 5 0a");
  EXPECT_GT(circles, 300);
  EXPECT_LE(circles, 402);
}

// The fits to tables: each shows its table of observed and predicted values
// and a figure of them. The moments 10 and 4 are matched exactly by
// Normal(10, 2).
TEST_F(HtmlPage, TableFitsShowObservedAgainstPredicted) {
  struct Case {
    const char* fit;
    const char* figure;
    const char* row;
  };
  const Case cases[] = {
      {"MOMENTFIT 2\n10\n4\n", "Observed and predicted moments", "<td>Mean</td><td>10</td><td>10</td>"},
      {"PCTILEFIT 3\n.1 7.4\n.5 10\n.9 12.6\n", "Observed and predicted probabilities", "<td>10</td><td>0.5</td>"},
      {"CHISQFIT 4\n4\n8 20\n10 30\n12 30\n16 20\n", "Observed and predicted bin counts", "<td>8 to 10</td><td>30</td>"},
  };
  for (const Case& c : cases) {
    WriteFile("t.rsp", std::string("HTMLOUTPUT\nNOTEXTOUTPUT\nNDISTS 2\nNormal(9,3)\nLogistic(9,1)\n") + c.fit +
                           "OUTFILE !t\n");
    const test::ProgramRun run = RunProgram({"@t"});
    ASSERT_EQ(run.code, 0) << c.fit << run.console;
    EXPECT_EQ(CheckPage("t.html"), "") << c.fit;
    const std::string page = ReadFile("t.html");
    EXPECT_EQ(Count(page, c.figure), 2 * 2) << c.fit;  // the figure's title and its title element, per fit
    EXPECT_NE(page.find(c.row), std::string::npos) << c.fit;
    EXPECT_EQ(Count(page, "densities</text>"), 1) << c.fit;  // the shared density figure
  }
}

TEST_F(HtmlPage, AppendingAddsTheDataSetsToOneValidPage) {
  WriteFile("a.rsp", "HTMLOUTPUT\nAPPENDFILE\nNDISTS 1\nNormal(0,1)\nMLEFIT 3\n1\n2\n4\n");
  for (int run = 1; run <= 2; ++run) ASSERT_EQ(RunProgram({"@a"}).code, 0);
  EXPECT_EQ(CheckPage("a.html"), "");
  const std::string page = ReadFile("a.html");
  EXPECT_EQ(Count(page, "<section class=\"dataset\">"), 2);
  EXPECT_EQ(Count(page, "<!DOCTYPE html>"), 1);
}

TEST_F(HtmlPage, RefusesToAppendToAFileThatIsNotAReport) {
  WriteFile("a.html", "my notes\n");
  WriteFile("a.rsp", "HTMLOUTPUT\nAPPENDFILE\nNDISTS 1\nNormal(0,1)\nMLEFIT 3\n1\n2\n4\n");
  const test::ProgramRun run = RunProgram({"@a"});
  EXPECT_EQ(run.code, HaltExitCode);
  EXPECT_NE(run.console.find("a.html is not an HTML report, so the report cannot be appended to it."),
            std::string::npos)
      << run.console;
  EXPECT_EQ(ReadFile("a.html"), "my notes\n");
}

// A run stopped by bad data in its second data set keeps the first one's
// section, and the page without its optional end tags is still valid.
TEST_F(HtmlPage, RunStoppedLaterKeepsTheFinishedDataSets) {
  WriteFile("c.dat", "1 2 3 4\n2 x 4\n");
  WriteFile("c.rsp", "HTMLOUTPUT\nCOLUMNFORMAT\nNDISTS 1\nNormal(2,1)\nMLEFIT c.dat\nOUTFILE !c\n");
  const test::ProgramRun run = RunProgram({"@c"});
  EXPECT_NE(run.code, 0) << run.console;
  EXPECT_EQ(CheckPage("c.html", true), "");
  const std::string page = ReadFile("c.html");
  EXPECT_EQ(Count(page, "<h2>Data set 1</h2>"), 1);
  EXPECT_EQ(page.find("Data set 2"), std::string::npos);
}

// ---- The page in a real browser ----

// The browser: KESTRUM_CHROMIUM, else chromium on the PATH.
std::string FindChromium() {
  if (const char* given = std::getenv("KESTRUM_CHROMIUM"); given != nullptr && *given != '\0') return given;
  for (const char* name : {"chromium", "chromium-browser"}) {
    const std::string probe = std::string("command -v ") + name + " > chromium.path 2> /dev/null";
    if (Shell(probe) == 0) {
      std::string path = ReadFile("chromium.path");
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
      if (!path.empty()) return path;
    }
  }
  return {};
}

std::string Chromium(const std::string& browser) {
  // A fresh profile, no network beyond the page, and no sandbox only when
  // running as root, where the browser refuses to start with it.
  std::string cmd = "timeout 120 '" + browser +
                    "' --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
                    "--disable-component-update --disable-sync --user-data-dir=\"$PWD/profile\"";
  if (geteuid() == 0) cmd += " --no-sandbox";
  return cmd;
}

// What the probe script below records: the size of every top-level figure
// and every error, blocked load or console error of the page.
const char kProbe[] = R"(<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<script>
var problems = [];
window.addEventListener('error', function (e) { problems.push('error: ' + e.message); });
window.addEventListener('securitypolicyviolation', function (e) { problems.push('blocked: ' + e.blockedURI); });
var consoleError = console.error;
console.error = function () { problems.push('console: ' + Array.prototype.join.call(arguments, ' ')); };
window.addEventListener('load', function () {
  var sizes = [];
  document.querySelectorAll('svg').forEach(function (s) {
    if (s.parentElement.closest('svg')) return;
    var r = s.getBoundingClientRect();
    sizes.push(r.width.toFixed(0) + 'x' + r.height.toFixed(0));
  });
  var p = document.createElement('pre');
  p.id = 'probe';
  p.textContent = 'FIGURES ' + sizes.join(' ') + ' END PROBLEMS ' + problems.length + ' ' + problems.join(' | ');
  document.body.appendChild(p);
});
</script>
)";

TEST(HtmlReportBrowser, DemoPageLoadsWithoutErrorsAndEveryFigureHasASize) {
  ScopedTempDir dir;
  const std::string browser = FindChromium();
  if (browser.empty())
    GTEST_SKIP() << "No headless browser: chromium is not on the PATH (Debian's package chromium; "
                    ".ci/install-deps installs it), and KESTRUM_CHROMIUM is not set.";
  for (const char* name : {"demo.rsp", "rt.dat"}) fs::copy_file(fs::path(KESTRUM_EXAMPLES_DIR) / name, name);
  ASSERT_EQ(RunProgram({"@demo"}).code, 0);
  const std::string page = ReadFile("demo.html");
  const int figures = Count(page, "<svg xmlns");
  ASSERT_GT(figures, 0);

  // A copy of the page with the probe first in its head.
  std::string probed = page;
  const std::size_t head = probed.find("<head>\n");
  ASSERT_NE(head, std::string::npos);
  probed.insert(head + 7, kProbe);
  WriteFile("probed.html", probed);
  const std::string url = "file://" + fs::absolute("probed.html").string();
  ASSERT_EQ(Shell(Chromium(browser) + " --enable-logging=stderr --v=0 --virtual-time-budget=10000 --dump-dom '" +
                  url + "' > dom.html 2> browser.log"),
            0)
      << ReadFile("browser.log");
  const std::string dom = ReadFile("dom.html");
  const std::size_t at = dom.find("<pre id=\"probe\">FIGURES ");
  ASSERT_NE(at, std::string::npos) << "the probe did not run:\n" << dom.substr(0, 2000) << ReadFile("browser.log");
  std::istringstream words(dom.substr(dom.find("FIGURES ", at) + 8));
  std::string word;
  int seen = 0;
  while (words >> word && word != "END") {
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(word.c_str(), "%dx%d", &w, &h), 2) << word;
    EXPECT_GT(w, 0) << "figure " << seen + 1;
    EXPECT_GT(h, 0) << "figure " << seen + 1;
    ++seen;
  }
  EXPECT_EQ(seen, figures);
  const std::size_t problems = dom.find("PROBLEMS ", at);
  ASSERT_NE(problems, std::string::npos);
  EXPECT_EQ(dom.substr(problems, 11), "PROBLEMS 0 ") << dom.substr(problems, 1000);
  // The browser's own log of console messages: the page writes none.
  EXPECT_EQ(ReadFile("browser.log").find(":CONSOLE"), std::string::npos) << ReadFile("browser.log");

  // A screenshot of the page itself, kept in the build folder.
  const std::string shot = std::string(KESTRUM_BUILD_DIR) + "/html-report-demo.png";
  fs::remove(shot);
  ASSERT_EQ(Shell(Chromium(browser) + " --window-size=1200,2000 --screenshot='" + shot + "' 'file://" +
                  fs::absolute("demo.html").string() + "' > shot.log 2>&1"),
            0)
      << ReadFile("shot.log");
  const std::string png = ReadFile(shot);
  ASSERT_GT(png.size(), 10000u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace kestrum
