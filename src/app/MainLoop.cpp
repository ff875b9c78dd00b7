#include "app/MainLoop.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <array>
#include <csignal>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <exception>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/Commands.hpp"
#include "app/CsvResults.hpp"
#include "app/DataSetFits.hpp"
#include "app/FitExtras.hpp"
#include "app/DataInput.hpp"
#include "app/GoodnessOfFit.hpp"
#include "app/HtmlReport.hpp"
#include "app/RunSettings.hpp"
#include "app/Threads.hpp"
#include "app/UnitSettings.hpp"
#include "distributions/core/GenericRV.hpp"
#include "distributions/core/Registry.hpp"
#include "distributions/families/ChiSquare.hpp"
#include "estimation/RunSearch.hpp"
#include "estimation/FitThreadState.hpp"
#include "estimation/SearchSettings.hpp"
#include "random/RNG.hpp"
#include "support/Console.hpp"
#include "support/Dat2Str.hpp"
#include "support/Files.hpp"
#include "support/Format.hpp"
#include "support/RunAbort.hpp"
#include "support/ThreadPool.hpp"

namespace kestrum {

void ResetApplication() {
  ResetRunSettings();
  ResetUnitSettings();
  AllocateDataSet();
  ParametersFileEnded = false;
  DataWereRead = false;
}

namespace {

// The two report files. They are buffered streams, flushed after every data
// set; whichever way the run ends, the destructors flush and close them.
struct Reports {
  std::ofstream text;
  std::ofstream tab;
  std::ofstream csv;  // the results file (CSVOUTPUT)
  bool textOn = false;
  bool tabOn = false;
  HtmlReportFile html;  // the HTML report, written a data set at a time
  bool htmlOn = false;
  bool csvOn = false;
  int csvParameters = 0;
  int fits = 0;     // fits asked for: distributions times data sets
  int skipped = 0;  // of those, the ones that did not run
  // The default fit-control letters of each distribution, as its first fit
  // found them; they are kept in the distribution list once the fits end.
  std::array<std::string, MaxDistributions + 1> defaultLetters;
};

// Settles a report's name and mode, asking about an existing file; nothing is
// opened yet, so an answer that ends the run leaves every file as it was.
OutputFileChoice ChooseReport(const std::string& name) {
  if (RunSettings.AppendToOutput) return {name, FileExists(name)};  // a missing file is created
  return ChooseOutputFile(name);
}

// What the interrupt handler needs to know, kept where a signal handler may
// read it: the reports opened empty (which it removes when no data set was
// finished, so that an interrupted run leaves no empty report behind to stop
// the next run at the overwrite question) and whether a data set was
// finished.
constexpr std::size_t MaxReportPath = 4096;
constexpr int MaxEmptyReports = 4;  // text, tab, HTML and CSV
char emptyReports[MaxEmptyReports][MaxReportPath];
volatile std::sig_atomic_t emptyReportCount = 0;
volatile std::sig_atomic_t dataSetsFinished = 0;

void OnInterrupt(int signal) {
  if (dataSetsFinished == 0)
    for (int i = 0; i < emptyReportCount; ++i) unlink(emptyReports[i]);
  // Only calls that are safe in a signal handler: the finished data sets are
  // already written out, and the data set in progress is dropped whole.
  const char text[] =
      "\nKestrum interrupted: the reports hold the data sets finished before the "
      "interrupt.\n";
  const char* p = text;
  std::size_t left = sizeof(text) - 1;
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  _exit(128 + signal);
}

void CatchInterrupts(bool on) {
  if (!on) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    emptyReportCount = 0;
    return;
  }
  emptyReportCount = 0;
  dataSetsFinished = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Notes a report that holds nothing yet, for the interrupt handler.
void NoteEmptyReport(const std::string& name) {
  if (name.size() >= MaxReportPath || emptyReportCount >= MaxEmptyReports) return;
  std::memcpy(emptyReports[emptyReportCount], name.c_str(), name.size() + 1);
  emptyReportCount = emptyReportCount + 1;
}

void NoteReportOpened(std::ofstream& file, const std::string& name) {
  file.seekp(0, std::ios::end);
  if (file.tellp() == std::streampos(0)) NoteEmptyReport(name);
}

// Writes out what a report holds so far, so that a data set once finished
// survives whatever ends the run later.
void FlushReport(std::ofstream& file) {
  if (!file.is_open()) return;
  file.flush();
  if (file.fail()) RunTimeInputError("could not write to a report file");
}

void CloseReport(std::ofstream& file) {
  if (!file.is_open()) return;
  file.close();
  if (file.fail()) RunTimeInputError("could not finish writing a report file");
}

// Writes one data set's part of the reports and of the console, in the
// order the data sets come, and makes it survive whatever ends the run later.
// A stop inside the data set ends the run after what the data set wrote
// before it. With several threads it runs on whichever thread finds the data
// set finished, one call at a time: it reads only the outcome, never the
// state a fit leaves on its thread.
void WriteDataSet(Reports& r, DataSetOutcome& out) {
  if (out.ConsoleCaptured && !out.Console.empty()) Con().Write(out.Console);
  if (r.textOn) r.text << out.Text;
  if (r.tabOn) r.tab << out.Tab;
  if (r.htmlOn) r.html.Write(out.Html);
  if (r.csvOn) r.csv << out.Csv;
  for (const FitOutcome& fit : out.Fits) {
    if (fit.Number < 1) continue;
    ++r.fits;
    std::string& letters = r.defaultLetters[static_cast<std::size_t>(fit.Number)];
    if (fit.Status == FitStatus::Fitted && letters.empty()) letters = fit.FitControl;
  }
  r.skipped += out.Skipped;
  if (out.Stop) std::rethrow_exception(out.Stop);
  FlushReport(r.text);
  FlushReport(r.tab);
  FlushReport(r.csv);
  Con().Flush();
  dataSetsFinished = dataSetsFinished + 1;
}

// The goodness-of-fit bin count a data set is likely to leave for the next
// one, without fitting it: the count carried in, or, when it has none yet,
// the one the bins of a likelihood fit start from. Only a guess (the bins
// may merge once the fit is known); a data set fitted from a wrong guess is
// fitted again.
int LikelyBinCountAfter(int bins, const DataSetInput& data) {
  if (RunSettings.FitKind != LikelihoodFitKind || data.IsEmpty() || DistributionList.Count == 0)
    return bins;
  if (!(data.ObsCount >= 25 || bins >= 0)) return bins;
  if (bins < 1)
    return static_cast<int>(std::nearbyint(std::sqrt(static_cast<Real>(data.ObsCount)) - 0.5L));
  return bins;
}

// Random starting points draw on the run's one random stream (seeded from
// the clock), which one thread at a time may use: such runs fit one data set
// at a time. Anything else in the fits that draws random numbers belongs
// here too.
bool DrawsRandomStarts() {
  // The bootstrap draws its samples through the run's current generator.
  if (RunSettings.BootstrapReplications > 0) return true;
  for (int g = 1; g <= DistributionList.Count && g <= NSearchDescriptors; ++g)
    if (SearchDescriptors[static_cast<std::size_t>(g)].Mode == SearchMode::RandomSearch)
      return true;
  return false;
}

// Reads the next data set, with what the reader writes to the console kept
// apart (to be written after the data set before it) and a stop kept too.
void ReadAhead(std::string& console, std::exception_ptr& stop) {
  CaptureConsole capture;
  {
    ScopedThreadConsole scope(&capture);
    try {
      ReadNextDataSet();
    } catch (...) {
      stop = std::current_exception();
    }
    capture.Settle();
  }
  console = capture.Output();
}

// Most data sets read ahead of the one to be written next.
constexpr int MaxReadAhead = 64;

// Data sets fitted on several threads at once. Every thread of the pool runs
// the same loop: it writes the data sets that are finished, in order, as far
// as they go (one thread at a time); it reads the next data set when fewer
// than the read-ahead limit are waiting; it fits the next data set that was
// read. Reading and the bookkeeping are under one lock; writing is under
// another, so that the fits go on while a data set is written.
class DataSetPipeline {
 public:
  DataSetPipeline(Reports& r, const ReportsWanted& wanted, const FitThreadState& state,
                  int readAhead)
      : r_(r), wanted_(wanted), state_(state), readAhead_(readAhead),
        bins_(DataSet.BinCount), carried_(DataSet.BinCount) {}

  // Runs the loop on every thread of the pool; then rethrows what stopped
  // the run, if anything did.
  void Run(ThreadPool& pool) {
    pool.ParallelFor(pool.Threads(), [this](int) { Participate(); });
    if (stop_) std::rethrow_exception(stop_);
  }

  // The goodness-of-fit bin count carried out of the last data set written.
  int Bins() const { return bins_; }

 private:
  struct Slot {
    DataSetOutcome out;
    std::string afterRead;      // console text of the read that followed it
    std::exception_ptr readStop;  // that read stopped the run
    bool fitted = false;
  };

  Slot& At(int index) { return slots_[static_cast<std::size_t>(index - written_)]; }

  // Under mutex_: the next data set into a slot, and the one after it read.
  void ReadOne() {
    slots_.emplace_back();
    Slot& slot = slots_.back();
    slot.out.Data = TakeDataSet(++read_);
    ReadAhead(slot.afterRead, slot.readStop);
    if (slot.readStop || DataSet.EndOfData) readEnded_ = true;
  }

  // Under mutex_: the bin count that data set `index` (0-based) most likely
  // starts from, guessed on from the one the last written data set left.
  int GuessBins(int index) {
    int b = carried_;
    for (int j = written_; j < index; ++j) b = LikelyBinCountAfter(b, At(j).out.Data);
    return b;
  }

  void Participate() {
    try {
      for (;;) {
        TryWrite();
        Slot* job = nullptr;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          if (stopped_) return;
          if (toFit_ == read_ && !readEnded_ && read_ - written_ < readAhead_) ReadOne();
          if (toFit_ < read_) {
            job = &At(toFit_);
            job->out.BinCountIn = GuessBins(toFit_);
            ++toFit_;
          } else if (readEnded_ && written_ == read_) {
            return;
          } else {
            // Every data set read is taken: wait until a fit or a write is
            // done (the wait is bounded, so no wake-up can be missed for long).
            progress_.wait_for(lock, std::chrono::milliseconds(2));
            continue;
          }
        }
        state_.Install();
        FitDataSet(job->out, wanted_, true);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          job->fitted = true;
        }
        progress_.notify_all();
      }
    } catch (...) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopped_) stop_ = std::current_exception();
        stopped_ = true;
      }
      progress_.notify_all();
    }
  }

  // Writes the finished data sets that come next, unless another thread is
  // writing. A data set fitted from a wrong guess of its starting bin count
  // is fitted again first.
  void TryWrite() {
    std::unique_lock<std::mutex> writing(writeMutex_, std::try_to_lock);
    if (!writing.owns_lock()) return;
    for (;;) {
      Slot* slot = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_ || written_ >= read_ || !At(written_).fitted) return;
        slot = &At(written_);
      }
      DataSetOutcome& out = slot->out;
      try {
        if (out.BinCountIn != bins_) {
          out.BinCountIn = bins_;
          state_.Install();
          FitDataSet(out, wanted_, true);
        }
        bins_ = out.BinCountOut;
        WriteDataSet(r_, out);
        if (!slot->afterRead.empty()) Con().Write(slot->afterRead);
        if (slot->readStop) std::rethrow_exception(slot->readStop);
      } catch (...) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (!stopped_) stop_ = std::current_exception();
          stopped_ = true;
        }
        progress_.notify_all();
        return;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        carried_ = bins_;
        slots_.pop_front();
        ++written_;
      }
      progress_.notify_all();
    }
  }

  Reports& r_;
  const ReportsWanted wanted_;
  const FitThreadState& state_;
  const int readAhead_;
  int bins_;  // the writer's carried bin count

  std::mutex mutex_;  // everything below, and the reader
  std::condition_variable progress_;  // a fit or a write was done
  std::deque<Slot> slots_;  // data sets written_ .. read_ - 1
  int read_ = 0;      // data sets read
  int toFit_ = 0;     // data sets taken by a fit
  int written_ = 0;   // data sets written
  int carried_;       // bins_ after the last data set written
  bool readEnded_ = false;
  bool stopped_ = false;
  std::exception_ptr stop_;

  std::mutex writeMutex_;  // one writer at a time
};

void DataSetLoop(Reports& r) {
  const RunSettingsRecord& s = RunSettings;
  ReportsWanted wanted;
  wanted.Text = r.textOn;
  wanted.Tab = r.tabOn;
  wanted.Html = r.htmlOn;
  wanted.Csv = r.csvOn;
  wanted.CsvParameters = r.csvParameters;
  // Every data set is fitted from the same run-wide state, on whichever
  // thread fits it.
  const FitThreadState state = FitThreadState::Capture();
  ThreadPool& pool = ThreadPool::Shared();
  int bins = DataSet.BinCount;
  if (s.SingleDataSet || pool.Threads() <= 1 || DrawsRandomStarts()) {
    int d = 0;
    do {
      DataSetOutcome out;
      out.Data = TakeDataSet(++d);
      out.BinCountIn = bins;
      state.Install();
      FitDataSet(out, wanted, false);
      bins = out.BinCountOut;
      if (s.FitKind == LikelihoodFitKind) DataSet.BinCount = bins;
      WriteDataSet(r, out);
      if (!s.SingleDataSet) ReadNextDataSet();
    } while (!DataSet.EndOfData && !s.SingleDataSet);
    return;
  }
  DataSetPipeline pipeline(r, wanted, state, std::min(4 * pool.Threads(), MaxReadAhead));
  pipeline.Run(pool);
  if (s.FitKind == LikelihoodFitKind) DataSet.BinCount = pipeline.Bins();
}

// The default letters stay set in the distribution list: every fit of a
// distribution makes the same letters from its text, so the fits themselves
// need not wait for the first one.
void KeepDefaultLetters(const Reports& r) {
  for (int g = 1; g <= DistributionList.Count && g <= MaxDistributions; ++g) {
    DistributionEntry& entry = DistributionList.Entries[static_cast<std::size_t>(g)];
    if (entry.FitControlText.empty()) entry.FitControlText = r.defaultLetters[static_cast<std::size_t>(g)];
  }
}

void Banner() {
  Con().SetColor(TextColor::Cyan);
  Con().Write("Kestrum " KESTRUM_VERSION ": fits probability distributions to data");
  Con().SetColor(TextColor::White);
  Con().WriteLn();
}

void Usage() {
  Con().WriteLn("Kestrum " KESTRUM_VERSION ": fits probability distributions to data");
  Con().WriteLn();
  Con().WriteLn("Usage:");
  Con().WriteLn("  kestrum @name          run the commands of the parameters file name.rsp");
  Con().WriteLn("  kestrum @name(label)   start after the line that holds only the label");
  Con().WriteLn("  kestrum COMMAND ...    any other argument is one command, with underscores");
  Con().WriteLn("                         for blanks (for example OUTFILE_results)");
  Con().WriteLn("  kestrum --families     list the distribution families and their parameters");
  Con().WriteLn("  kestrum --help, -h     show this text (also with no arguments)");
  Con().WriteLn("  kestrum --version      show the version");
  Con().WriteLn();
  Con().WriteLn("The reports go to BASE.txt (the text report, on by default), BASE.tab (the");
  Con().WriteLn("tab-separated report, with TABOUTPUT), BASE.html (a page of figures, with");
  Con().WriteLn("HTMLOUTPUT) and BASE.csv (one row per data set and distribution, with");
  Con().WriteLn("CSVOUTPUT). BASE is the name of the parameters file, with the name of the");
  Con().WriteLn("data file (less its extension) added when it differs; OUTFILE name sets BASE");
  Con().WriteLn("to name.");
  Con().WriteLn();
  Con().WriteLn("The fits run on the machine's cores; THREADS n in a parameters file, or the");
  Con().WriteLn("environment variable KESTRUM_THREADS=n, sets the number of threads.");
  Con().WriteLn();
  Con().WriteLn("Exit codes: 0 every fit ran; 1 program error or bad number in a command;");
  Con().WriteLn("2 a file could not be read or written; 3 bad input or no answer at a prompt;");
  Con().WriteLn("4 the run ended but a fit was skipped or none was asked for; 5 quit at a prompt.");
}

// The rule a parameter of a family's table keeps, for the listing.
std::string Constraint(const ParmRow& row, const std::vector<std::string>& names) {
  std::string rule;
  switch (row.Form) {
    case ParmForm::Plain: rule = "any value"; break;
    case ParmForm::LowerBounded: rule = "> " + RealToStr(row.Lo); break;
    case ParmForm::Bounded: rule = RealToStr(row.Lo) + " to " + RealToStr(row.Hi); break;
    case ParmForm::AboveParm:
      rule = "> " + (row.Other >= 1 && static_cast<std::size_t>(row.Other) <= names.size()
                         ? names[static_cast<std::size_t>(row.Other - 1)]
                         : "parameter " + IntToStr(row.Other));
      break;
    case ParmForm::Component: return "a distribution";
  }
  if (row.Rounding != ParmRounding::None) rule += ", whole number";
  return rule;
}

std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from <= text.size() && !text.empty()) {
    const std::size_t comma = text.find(',', from);
    names.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return names;
}

// Each family with its parameters, its default fit-control letters and, for
// a family whose parameters are all its own values, the rule each keeps.
void Families() {
  Con().WriteLn("Distribution families (" + IntToStr(FamilyRegistry.Count()) +
                "), with their parameters, their default fit-control letters (F fixed, "
                "any other letter searched; I marks a whole number) and the range the search "
                "keeps each parameter in:");
  const std::vector<std::string> listing = FamilyListing();
  for (int i = 1; i <= FamilyRegistry.Count(); ++i) {
    const FamilyEntry& e = FamilyRegistry.Entry(i);
    std::string line = "  " + listing[static_cast<std::size_t>(i - 1)];
    std::unique_ptr<GenericRV> rv;
    if (e.CreateDefault) e.CreateDefault(rv);
    if (rv != nullptr && !rv->FitControl.empty()) line += "  letters " + rv->FitControl;
    const std::vector<std::string> names = SplitNames(e.ParmNames);
    const ParmTable* table = rv != nullptr ? rv->Parameters : nullptr;
    if (table != nullptr && !table->Rows.empty() && table->Rows.size() == names.size() &&
        std::none_of(table->Rows.begin(), table->Rows.end(),
                     [](const ParmRow& r) { return r.Form == ParmForm::Component; })) {
      std::string rules;
      for (std::size_t k = 0; k < names.size(); ++k)
        rules += (k > 0 ? "; " : "") + names[k] + " " + Constraint(table->Rows[k], names);
      line += "  (" + rules + ")";
    }
    Con().WriteLn(line);
  }
}

// The line that says why a run that ended is not a complete success; empty
// when every requested fit ran.
std::string IncompleteRunLine(const Reports& r) {
  if (RunSettings.FitKind == NoFit)
    return "Nothing was fitted: no fit command (MOMENTFIT, MLEFIT, PCTILEFIT or CHISQFIT) "
           "was given.";
  if (DistributionList.Count == 0)
    return "Nothing was fitted: no distribution was given (NDISTS).";
  if (r.skipped > 0)
    return "Not every fit ran: " + IntToStr(r.skipped) + " of " + IntToStr(r.fits) +
           (r.fits == 1 ? " fit was" : " fits were") + " skipped.";
  return {};
}

void ReportsWritten(const std::vector<OutputFileChoice>& written) {
  if (written.empty()) return;
  std::string line = written.size() == 1 ? "Report written: " : "Reports written: ";
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i > 0) line += ", ";
    line += written[i].name;
    if (written[i].append) line += " (appended to)";
  }
  Con().WriteLn(line);
}

void ClosingMessage() {
  Con().WriteLn();
  Con().WriteLn("Kestrum terminated normally.");
  Con().WriteLn();
}

}  // namespace

int RunKestrum(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--version") {
    Con().WriteLn("Kestrum " KESTRUM_VERSION);
    Con().Flush();
    return ExitNormal;
  }
  if (args.empty() || (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))) {
    Usage();
    Con().Flush();
    return ExitNormal;
  }
  if (args.size() == 1 && args[0] == "--families") {
    Families();
    Con().Flush();
    return 0;
  }
  int code = 0;
  try {
    Banner();
    ResetApplication();
    RunArguments(args);
    ThreadPool::Shared().Reserve(RunThreadCount());
    Reports reports;
    CatchInterrupts(true);
    const RunSettingsRecord& s = RunSettings;
    // Every question about existing reports is asked before any report is
    // opened, so an answer that ends the run changes no file.
    std::vector<OutputFileChoice> chosen;
    OutputFileChoice textChoice, tabChoice, htmlChoice, csvChoice;
    if (s.TextOutput) chosen.push_back(textChoice = ChooseReport(s.OutputBaseName + ".txt"));
    if (s.TabOutput) chosen.push_back(tabChoice = ChooseReport(s.OutputBaseName + ".tab"));
    if (s.HtmlOutput) chosen.push_back(htmlChoice = ChooseReport(s.OutputBaseName + ".html"));
    if (s.CsvOutput) chosen.push_back(csvChoice = ChooseReport(s.OutputBaseName + ".csv"));
    if (s.TextOutput) {
      OpenChosenFile(reports.text, textChoice);
      NoteReportOpened(reports.text, textChoice.name);
      reports.textOn = true;
      if (!s.Title.empty()) reports.text << "Title:\n  " << s.Title << "\n\n";
    }
    if (s.TabOutput) {
      OpenChosenFile(reports.tab, tabChoice);
      NoteReportOpened(reports.tab, tabChoice.name);
      reports.tabOn = true;
    }
    if (s.HtmlOutput) {
      // A page that holds no data set yet counts as empty.
      if (reports.html.Open(htmlChoice.name, htmlChoice.append,
                            s.Title.empty() ? "Kestrum report: " + htmlChoice.name : s.Title))
        NoteEmptyReport(htmlChoice.name);
      reports.htmlOn = true;
    }
    if (s.CsvOutput) {
      OpenChosenFile(reports.csv, csvChoice);
      reports.csv.seekp(0, std::ios::end);
      // A file appended to keeps its header; a new one gets it.
      const bool empty = reports.csv.tellp() == std::streampos(0);
      NoteReportOpened(reports.csv, csvChoice.name);
      reports.csvOn = true;
      reports.csvParameters = MostParameters();
      if (empty) reports.csv << CsvHeaderLine(reports.csvParameters, s.StandardErrors);
    }
    // The bootstrap's seed: the one given, or one drawn from the run's
    // generator, which the report shows so that the run can be repeated.
    if (s.BootstrapReplications > 0 && !s.BootstrapSeedGiven)
      RunSettings.BootstrapSeed = static_cast<uint32_t>(CurrentRNG->IntegerRNG());
    DataSetLoop(reports);
    KeepDefaultLetters(reports);
    DataSet.DataFile.Close();
    CloseReport(reports.text);
    CloseReport(reports.tab);
    reports.html.Close();
    CloseReport(reports.csv);
    ReportsWritten(chosen);
    const std::string incomplete = IncompleteRunLine(reports);
    if (!incomplete.empty()) {
      Con().WriteLn(incomplete);
      code = ExitIncomplete;
    }
    ClosingMessage();
  } catch (const RunStop& stop) {
    code = stop.exitCode;
  } catch (const std::bad_alloc&) {
    StartOwnLine();
    Con().WriteLn("Unable to allocate RAM: Structure too large or insufficient RAM.");
    code = ExitProgramError;
  } catch (const std::exception& e) {
    // No library exception ends the program unannounced: it is a run-time
    // error like a failed read.
    StartOwnLine();
    Con().WriteLn(std::string("Run-time error: ") + e.what());
    code = ExitIOError;
  }
  CatchInterrupts(false);
  DataSet.DataFile.Close();
  Con().Flush();
  return code;
}

}  // namespace kestrum
