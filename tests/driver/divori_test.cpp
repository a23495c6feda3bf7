/*
 * Drives whole runs of DIVORI, from the setup dialog to the report file, on a scripted platform
 * that stands in for the user and the windows. The fixture writes synthetic resonator data into a
 * directory of its own and makes that the current one. A test scripts the two dialog showings, the
 * file choices and the message-box answers first, then calls Run, which uses them up in order.
 * Afterwards it checks the text lines, the boxes shown, the settings left in the program state,
 * the report on disk or the records handed to an observer.
 */
#include "driver/divori.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory_dialog.h"
#include "platform/setup_dialog_template.h"
#include "support/scripted_platform.h"
#include "text/fatal_error.h"

namespace velor {
namespace {

namespace fs = std::filesystem;
using platform::MemoryDialog;
namespace setup = platform::setup;

// A one-port resonator near critical coupling, QL 1000 at 1 GHz, as
// "f Re Im" lines; `two_port` writes the same reflection as S11 and S22 of
// a Touchstone two-port file.
std::string ResonatorData(bool two_port) {
  std::string text = two_port ? "# GHZ S RI R 50\n" : "";
  // 41 points from 0.998 to 1.002 GHz, evenly placed around the resonance at 1 GHz.
  for (int i = -20; i <= 20; ++i) {
    const double f = 1.0 + i * 1e-4;
    // x is 2 QL (f - f0) / f0 with QL 1000 and f0 1. At i = 5, f is 1.0005 and x is 1, which gives
    // re = -0.5 and im = -0.5; at i = 0 both are 0, the vanishing reflection of critical coupling.
    const double x = 2 * 1000 * (f - 1.0);
    // -1 + 1/(1 + jx)
    const double re = -1 + 1 / (1 + x * x);
    const double im = -x / (1 + x * x);
    char line[160];
    if (two_port) {
      // A Touchstone two-port row runs f, S11, S21, S12, S22, so the four zeros are the
      // transmission terms and the same pair serves both ports.
      std::snprintf(line, sizeof line, "%.7f %.7f %.7f 0 0 0 0 %.7f %.7f\n", f, re, im, re, im);
    } else {
      std::snprintf(line, sizeof line, "%.7f %.7f %.7f\n", f, re, im);
    }
    text += line;
  }
  return text;
}

class DivoriTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("velor-divori-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Taken before the change of directory, since TearDown has to go back there.
    old_dir_ = fs::current_path();
    fs::current_path(dir_);  // the report's default name is relative
    Write("one.txt", ResonatorData(false));
    Write("two.s2p", ResonatorData(true));
    platform_.clock = {2026, 12, 16, 9, 5, 7, 0};
    // The handlers are looked up through this when the dialog is shown, so a test may set first_
    // and second_ after SetUp. Every showing after the first goes to second_.
    platform_.dialog_factory = [this](int) {
      return std::make_unique<MemoryDialog>(
          platform::kSetupDialogTemplate,
          [this](MemoryDialog& d, int showing) { return showing == 1 ? first_(d) : second_(d); });
    };
  }
  void TearDown() override {
    // The process leaves the directory before it is deleted, so that it is never left with a
    // current directory that no longer exists.
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete when Write
    // returns.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Binary mode keeps CR LF visible to the tests. A file that does not exist reads as an empty
  // string.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // The user's choices in the first showing, typing in the second.
  void Choose(std::string_view input, std::string_view output, bool two_port = false) {
    // The copy holds only views of the two labels, so the text behind them must live until Run has
    // shown the dialog; the tests pass literals.
    first_ = [=](MemoryDialog& d) {
      d.ChooseItem(setup::kInputList, input);
      d.ChooseItem(setup::kOutputList, output);
      // Without two_port the radio buttons stay as the dialog sets them.
      if (two_port) d.Click(setup::kTwoPortRadio);
      return int{platform::kOk};
    };
  }
  void TypeInSecond(std::string rc, std::string file_name) {
    second_ = [=](MemoryDialog& d) {
      // Which fields are enabled depends on the setup, so a test can pass both texts for any input
      // type and a disabled field is passed over.
      if (d.IsEnabled(setup::kImpedanceEdit)) d.Type(setup::kImpedanceEdit, rc);
      if (d.IsEnabled(setup::kFileNameEdit)) d.Type(setup::kFileNameEdit, file_name);
      return int{platform::kOk};
    };
  }
  RunEnd Run() { return DIVORI(*state_, platform_); }

  // The prefix includes the leading blank of the line. " PLOT NUMBER" also matches the " PLOT
  // NUMBERS" lines of two-port runs.
  std::vector<std::string> LinesStartingWith(std::string_view prefix) {
    std::vector<std::string> out;
    for (const std::string& l : platform_.text_lines) {
      if (l.starts_with(prefix)) out.push_back(l);
    }
    return out;
  }

  fs::path dir_;
  fs::path old_dir_;
  testing::ScriptedPlatform platform_;
  std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
  // By default both showings are confirmed with OK and nothing changed, so a test that sets
  // neither runs on the dialog's own defaults.
  std::function<int(MemoryDialog&)> first_ = [](MemoryDialog&) { return int{platform::kOk}; };
  std::function<int(MemoryDialog&)> second_ = [](MemoryDialog&) { return int{platform::kOk}; };
};

// The cancel comes in the second showing, when a report type has already been chosen. The old
// OUT.DAT must survive, so the report may not be opened before the setup is confirmed.
TEST_F(DivoriTest, CancelInTheSetupEndsTheRunWithoutATrace) {
  Write("OUT.DAT", "kept");
  Choose("f, Re(S11), Im(S11)", " short output");
  second_ = [](MemoryDialog&) { return int{platform::kCancel}; };
  Run();
  EXPECT_TRUE(platform_.text_lines.empty());
  EXPECT_TRUE(platform_.file_requests.empty());
  EXPECT_EQ(Read("OUT.DAT"), "kept");
  EXPECT_EQ(platform_.about_text, "");
}

TEST_F(DivoriTest, EchoesTheSettingsAtFullWidthAndCountsPlotsOverDataSets) {
  Write("OUT.DAT", "an old report that must go\r\n");
  Choose("f, Re(S11), Im(S11)", " short output");
  platform_.file_answers = {Path("one.txt"), Path("one.txt"), Path("one.txt")};
  // One answer follows each data set: two times Yes leads to three sets, and No ends the run.
  platform_.message_box_answers = {platform::kYes, platform::kYes, platform::kNo};
  Run();
  const std::vector<std::string> head(platform_.text_lines.begin(),
                                      platform_.text_lines.begin() + 5);
  // The second showing types nothing, so the name is the default OUT.DAT. The values are padded
  // with blanks to the width of their fields.
  EXPECT_EQ(head, (std::vector<std::string>{
                      " Input file type = f, Re(S11), Im(S11)",
                      " Output file type =  short output      ",
                      " Output file name = OUT.DAT                         ",
                      " Is it a 1port? yes         ",
                      " Is it a 2port? no          ",
                  }));
  EXPECT_EQ(LinesStartingWith(" PLOT NUMBER"),
            (std::vector<std::string>{" PLOT NUMBER NPLOT=           10",
                                      " PLOT NUMBER NPLOT=           11",
                                      " PLOT NUMBER NPLOT=           12"}));
  // NPLOT is left at the next free number: plots 10, 11 and 12 are used, so it stands at 13.
  EXPECT_EQ(state_->settings.NPLOT, 13);
  EXPECT_EQ(state_->settings.OUTPUTLEVEL, 2);
  ASSERT_EQ(platform_.message_boxes.size(), 3U);
  EXPECT_EQ(platform_.message_boxes[0].text, "Load another input data?");
  EXPECT_EQ(platform_.message_boxes[0].caption, "VUVARA message");
  EXPECT_EQ(platform_.message_boxes[0].style, platform::kYesNo);
  EXPECT_FALSE(platform_.about_text.empty());

  // The old file is replaced; the three reports follow each other, each
  // line ended by CR LF.
  const std::string report = Read("OUT.DAT");
  EXPECT_EQ(report.find("an old report"), std::string::npos);
  std::size_t plots = 0;
  for (std::size_t at = report.find("PLOT #"); at != std::string::npos;
       at = report.find("PLOT #", at + 1)) {
    ++plots;
  }
  EXPECT_EQ(plots, 3U);
  EXPECT_LT(report.find("PLOT #  10"), report.find("PLOT #  11"));
  EXPECT_LT(report.find("PLOT #  11"), report.find("PLOT #  12"));
  // The first LF must belong to the first CR LF; a bare LF before it would give a smaller
  // position.
  EXPECT_EQ(report.find('\n'), report.find("\r\n") + 1);
}

// Each data set prints one line with both numbers and moves NPLOT on by two, so two sets starting
// at 10 end at 14.
TEST_F(DivoriTest, TwoPortDataSetsTakeTwoPlotNumbersEach) {
  Choose(" Touchstone S 2port", " no output file", /*two_port=*/true);
  platform_.file_answers = {Path("two.s2p"), Path("two.s2p")};
  platform_.message_box_answers = {platform::kYes, platform::kNo};
  Run();
  EXPECT_EQ(
      LinesStartingWith(" Is it"),
      (std::vector<std::string>{" Is it a 1port? no          ", " Is it a 2port? yes         "}));
  EXPECT_EQ(LinesStartingWith(" PLOT NUMBERS"),
            (std::vector<std::string>{" PLOT NUMBERS=           10 AND           11",
                                      " PLOT NUMBERS=           12 AND           13"}));
  EXPECT_EQ(state_->settings.NPLOT, 14);
}

// What the run's observer hears: which data set, port, file and plot.
class RecordList final : public ResultsObserver {
 public:
  // Ports and averages go into one list, so the test also checks the order in which they arrive.
  void PortAnalysed(const PortRecord& r, const TraceSource&) override {
    seen.push_back(std::to_string(r.data_set) + " port " + std::to_string(r.port) + " " + r.file +
                   " plot " + std::to_string(r.plot_number));
  }
  void AveragesFormed(const AveragesRecord& r) override {
    seen.push_back(std::to_string(r.data_set) + " averages " + r.file);
  }
  void S21Analysed(const S21Record&, const TraceSource&) override {}
  std::vector<std::string> seen;
};

TEST_F(DivoriTest, EachRecordNamesItsDataSetFileAndPlot) {
  Choose(" Touchstone S 2port", " no output file", /*two_port=*/true);
  platform_.file_answers = {Path("two.s2p"), Path("two.s2p")};
  platform_.message_box_answers = {platform::kYes, platform::kNo};
  RecordList records;
  // The state holds a plain pointer, so the list must outlive the run.
  state_->results_observer = &records;
  Run();
  const std::string file = Path("two.s2p");
  EXPECT_EQ(records.seen, (std::vector<std::string>{
                              "1 port 1 " + file + " plot 10", "1 port 2 " + file + " plot 11",
                              "1 averages " + file, "2 port 1 " + file + " plot 12",
                              "2 port 2 " + file + " plot 13", "2 averages " + file}));
}

// No choices are scripted, so this also pins the dialog's defaults: no report file, which gives
// output level 1 where a short report gives 2.
TEST_F(DivoriTest, NoReportFileTouchesNoFile) {
  Write("OUT.DAT", "kept");
  platform_.file_answers = {Path("one.txt")};
  platform_.message_box_answers = {platform::kNo};
  Run();
  EXPECT_EQ(Read("OUT.DAT"), "kept");
  EXPECT_EQ(state_->settings.OUTPUTLEVEL, 1);
  EXPECT_TRUE(LinesStartingWith(" Output file name").empty());
}

TEST_F(DivoriTest, ACancelledFileChoiceEndsTheRunWithoutTheQuestion) {
  // An empty answer stands for a file dialog that was cancelled.
  platform_.file_answers = {std::nullopt};
  Run();
  EXPECT_TRUE(state_->settings.LOADCANCELLED);
  EXPECT_TRUE(platform_.message_boxes.empty());
  EXPECT_TRUE(LinesStartingWith(" PLOT").empty());
}

TEST_F(DivoriTest, ARefusedFileIsShownAndTheRunEndsAtItWhenNotReadAgain) {
  struct Case {
    const char* what;
    std::vector<std::optional<std::string>> files;
    std::vector<int> answers;
    bool ends_at_refusal;
  };
  Write("bad.s1p", "# GHZ S RI R 50\n1 0.5 0.25\n2 x 0.25\n");
  // The plain three-column data becomes a one-port Touchstone file once the option line is put in
  // front.
  Write("good.s1p", "# GHZ S RI R 50\n" + ResonatorData(false));
  // The first answer goes to the read-error box. In the last case the second one, No, answers the
  // question about another data set after the good file.
  const Case cases[] = {
      {"abort", {Path("bad.s1p")}, {platform::kAbort}, true},
      // the file choice after Retry cancelled: the run still ends at the refusal
      {"retry, then no file", {Path("bad.s1p"), std::nullopt}, {platform::kRetry}, true},
      {"retry with a good file",
       {Path("bad.s1p"), Path("good.s1p")},
       {platform::kRetry, platform::kNo},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh state keeps LOADCANCELLED and the plot number of one case out of the next; the
    // recorded lines and boxes pile up unless they are cleared.
    state_ = std::make_unique<ProgramState>();
    platform_.text_lines.clear();
    platform_.message_boxes.clear();
    Choose(" Touchstone S 1port", " no output file");
    platform_.file_answers.assign(c.files.begin(), c.files.end());
    platform_.message_box_answers.assign(c.answers.begin(), c.answers.end());
    const RunEnd end = Run();

    EXPECT_EQ(LinesStartingWith(" bad.s1p line 3: ").size(), 1U);
    ASSERT_FALSE(platform_.message_boxes.empty());
    EXPECT_EQ(platform_.message_boxes[0].text, "ERROR READING INPUT DATA");
    EXPECT_EQ(state_->settings.LOADCANCELLED, c.ends_at_refusal);
    EXPECT_EQ(LinesStartingWith(" PLOT NUMBER").size(), c.ends_at_refusal ? 0U : 1U);
    if (c.ends_at_refusal) {
      ASSERT_TRUE(end.refusal.has_value());
      // The refusal handed back carries the whole path, while the line on the text window names
      // only the file.
      EXPECT_EQ(end.refusal->Message(), Path("bad.s1p") + " line 3: 'x' is not a number");
    } else {
      EXPECT_FALSE(end.refusal.has_value());
    }
  }
}

TEST_F(DivoriTest, TheImpedanceTextIsReadForImpedanceTypesOnly) {
  struct Case {
    std::string_view input;
    std::string rc;
    float RC;
  };
  // Only the first number of the text counts, so "60 70" gives 60. For the reflection types RC
  // stays 0 whatever was typed.
  const Case cases[] = {
      {"f, Re(Zin), Im(Zin)", " 75 ", 75.0F},
      {"HP: ASCII Lotus 123", "60 70", 60.0F},
      // never read for reflection data, so any text will do
      {"f, Re(S11), Im(S11)", "abc", 0.0F},
      {" Touchstone S 1port", "", 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    state_ = std::make_unique<ProgramState>();
    platform_.text_lines.clear();
    Choose(c.input, " no output file");
    TypeInSecond(c.rc, "");
    // the header lines of the Lotus type are taken from the data
    Write("lotus.prn", "a\nb\nc\n" + ResonatorData(false));
    platform_.file_answers = {Path(c.input.starts_with("HP") ? "lotus.prn" : "one.txt")};
    platform_.message_box_answers = {platform::kNo};
    Run();
    EXPECT_EQ(state_->settings.RC, c.RC);
    EXPECT_EQ(LinesStartingWith(" PLOT NUMBER").size(), 1U);
  }
}

// The stops come at two stages. A report file that cannot be had ends the run before any data file
// is asked for, while a bad impedance is noticed only once a data set has been loaded.
TEST_F(DivoriTest, StopsThatEndTheRunBeforeAnyAnalysis) {
  struct Case {
    const char* what;
    std::string_view input;
    std::string rc;
    std::string file_name;
    std::string message;
    bool loaded;  // whether a data set was loaded before the stop
  };
  const Case cases[] = {
      {"an impedance that is not a number", "f, Re(Zin), Im(Zin)", "fifty", "r.dat",
       "the characteristic impedance \"fifty\" is not a number", true},
      {"an empty impedance", "f, Re(Zin), Im(Zin)", "", "r.dat",
       "the characteristic impedance \"\" is not a number", true},
      {"an impedance beyond what the field holds", "HP: ASCII Lotus 123", " -1e40 ohm", "r.dat",
       "the characteristic impedance \" -1e40 ohm\" is out of range: it must lie between "
       "-3.4028235E+38 and 3.4028235E+38",
       true},
      {"a blank report file name, none chosen", "f, Re(S11), Im(S11)", "50", "   ",
       "the report file name is blank and no report file was chosen", false},
      {"a report file in a missing folder", "f, Re(S11), Im(S11)", "50", "no/such/r.dat",
       "Cannot create the report file no/such/r.dat: No such file or directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_ = std::make_unique<ProgramState>();
    platform_.file_requests.clear();
    // Scripted for every case, though only the impedance cases get far enough to ask for it.
    platform_.file_answers = {Path("one.txt")};
    Choose(c.input, " short output");
    TypeInSecond(c.rc, c.file_name);
    try {
      Run();
      // Reached only if Run returns normally, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "no FatalError";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(platform_.file_requests.size(), c.loaded ? 1U : 0U);
    // An impedance stop leaves NPLOT at its first number, 10, since no plot was finished; a report
    // stop comes before it is set at all.
    EXPECT_EQ(state_->settings.NPLOT, c.loaded ? 10 : 0);
  }
}

TEST_F(DivoriTest, ABlankReportFileNameIsAskedFor) {
  Choose("f, Re(S11), Im(S11)", " long output");
  TypeInSecond("50", "");
  // With the name field left blank, the run asks the platform for a report file and gets this
  // answer.
  platform_.report_file_answers = {Path("chosen.dat")};
  platform_.file_answers = {Path("one.txt")};
  platform_.message_box_answers = {platform::kNo};
  Run();
  // The echo shows the field as typed, 32 blanks, and not the path chosen afterwards.
  EXPECT_EQ(LinesStartingWith(" Output file name"),
            std::vector<std::string>{" Output file name = " + std::string(32, ' ')});
  EXPECT_NE(Read("chosen.dat").find("PORT 1 ANALYSIS"), std::string::npos);
}

}  // namespace
}  // namespace velor
