/*
 * Exercises the platform layer that stands in for a windowing system: file dialogs and message
 * boxes are answered from a HeadlessConfig, text lines go to one stream and notices to another,
 * and windows become SVG files. The tests fill in the configuration first, then build a
 * HeadlessPlatform on it and call it as the program would. Queued files are used up in order, and
 * that also decides the answer to the question about loading more data. A plot stays pending while
 * its window is open and reaches the disk when another window opens or Finish is called.
 */
#include "cli/headless_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/setup_dialog_template.h"
#include "text/fatal_error.h"

namespace velor::platform::headless {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests run in parallel processes do
// not remove each other's files. Tests change config_ before they construct a platform from it.
class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velor-headless-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    config_.plot_dir = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A missing file reads as an empty string, so checks on the content also fail when the plot was
  // not written.
  std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  HeadlessConfig config_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(HeadlessPlatformTest, FilesAnswerTheFileDialogsAsAbsolutePaths) {
  const std::string d = dir_.string();
  // The folder must exist for "sub/.." to resolve; otherwise the second name would be refused for
  // a missing folder, like the third.
  fs::create_directories(dir_ / "sub");
  config_.files = {d + "/a.s1p", d + "/./sub/../b", d + "/no-folder/c.txt", d + "/d."};
  HeadlessPlatform platform(config_, out_, err_);
  OpenFileRequest request;
  EXPECT_EQ(platform.OpenFileDialog(request), d + "/a.s1p");
  // a name without extension gets the default one; "." goes, ".." stays for
  // the system to resolve, since "sub" might be a link
  EXPECT_EQ(platform.OpenFileDialog(request), d + "/sub/../b.txt");
  // the folder of a chosen name must exist
  EXPECT_EQ(platform.OpenFileDialog(request), std::nullopt);
  // The refused third name was used up, so this call gets the fourth. Its trailing dot counts as
  // an extension, and no ".txt" is added.
  EXPECT_EQ(platform.OpenFileDialog(request), d + "/d.");
  // no file left: cancelled
  EXPECT_EQ(platform.OpenFileDialog(request), std::nullopt);
  EXPECT_EQ(err_.str(), "Open file: folder " + d +
                            "/no-folder does not exist, cancelled\n"
                            "Open file: no file left, cancelled\n");
}

TEST_F(HeadlessPlatformTest, ANameWithoutExtensionThatExistsIsTakenAsItStands) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // dialog looks for it.
  std::ofstream(dir_ / "plain") << "1 0.5 0.25\n";
  config_.files = {dir_.string() + "/plain", "/dev/stdin"};
  HeadlessPlatform platform(config_, out_, err_);
  EXPECT_EQ(platform.OpenFileDialog(OpenFileRequest{}), dir_.string() + "/plain");
  EXPECT_EQ(platform.OpenFileDialog(OpenFileRequest{}), "/dev/stdin");
}

TEST_F(HeadlessPlatformTest, ARelativeFileIsTakenFromTheCurrentFolder) {
  config_.files = {"x.s1p"};
  HeadlessPlatform platform(config_, out_, err_);
  EXPECT_EQ(platform.OpenFileDialog(OpenFileRequest{}), (fs::current_path() / "x.s1p").string());
}

// The answer to "Load another input data?" follows the file queue: with two files it is Yes after
// the first is opened and No after the second. The read error box is answered by
// retry_on_read_error.
TEST_F(HeadlessPlatformTest, MessageBoxesAreAnsweredAndShownOnStandardError) {
  config_.files = {"a", "b"};
  config_.retry_on_read_error = true;
  HeadlessPlatform platform(config_, out_, err_);
  platform.OpenFileDialog(OpenFileRequest{});
  EXPECT_EQ(platform.ShowMessageBox("Load another input data?", "VUVARA message", kYesNo), kYes);
  EXPECT_EQ(
      platform.ShowMessageBox("ERROR READING INPUT DATA", "VUVARA message", kAbortRetryIgnore),
      kRetry);
  platform.OpenFileDialog(OpenFileRequest{});
  EXPECT_EQ(platform.ShowMessageBox("Load another input data?", "VUVARA message", kYesNo), kNo);
  EXPECT_EQ(err_.str(),
            "VUVARA message: Load another input data? [Yes]\n"
            "VUVARA message: ERROR READING INPUT DATA [Retry]\n"
            "VUVARA message: Load another input data? [No]\n");

  // A default configuration answers Abort. This box also writes to err_, so it has to come after
  // the exact comparison above.
  HeadlessPlatform aborting(HeadlessConfig{}, out_, err_);
  EXPECT_EQ(
      aborting.ShowMessageBox("ERROR READING INPUT DATA", "VUVARA message", kAbortRetryIgnore),
      kAbort);
}

// Lines are passed on unchanged apart from the added newline: trailing blanks stay, and an empty
// line still gives a line of its own.
TEST_F(HeadlessPlatformTest, TextLinesGoToStandardOutput) {
  HeadlessPlatform platform(config_, out_, err_);
  platform.WriteTextLine(" Is it a 1port? yes         ");
  platform.WriteTextLine("");
  EXPECT_EQ(out_.str(), " Is it a 1port? yes         \n\n");
  EXPECT_EQ(platform.AskReportFile(), std::nullopt);
}

TEST_F(HeadlessPlatformTest, EachPlotIsWrittenWhenTheNextOpensAndAtTheEnd) {
  HeadlessPlatform platform(config_, out_, err_);
  platform.OpenChildWindow(10);
  WindowConfig config;
  ASSERT_TRUE(platform.QueryWindow(config));
  EXPECT_EQ(config.pixel_width, 1600);
  EXPECT_EQ(config.pixel_height, 900);
  platform.SetViewArea(50, 50, 1550, 850);
  platform.SetWorldCoords(true, -2, 1, 1, -1);
  platform.MovePen(-1, 0);
  platform.DrawLineTo(1, 0);
  // Drawing alone writes no file; plot 10 is still pending until window 11 opens.
  EXPECT_FALSE(fs::exists(dir_ / "plot-10.svg"));
  platform.OpenChildWindow(11);
  ASSERT_TRUE(fs::exists(dir_ / "plot-10.svg"));
  EXPECT_FALSE(fs::exists(dir_ / "plot-11.svg"));
  platform.Finish();
  const std::string svg10 = Slurp(dir_ / "plot-10.svg");
  EXPECT_NE(svg10.find("<svg"), std::string::npos);
  EXPECT_NE(svg10.find("width=\"1600\" height=\"900\""), std::string::npos);
  EXPECT_NE(svg10.find("<path"), std::string::npos);  // the line drawn
  EXPECT_TRUE(fs::exists(dir_ / "plot-11.svg"));
  // the last window is written once
  fs::remove(dir_ / "plot-11.svg");
  // With the file removed, a second Finish that wrote again would bring it back, so its absence
  // shows that nothing was left pending.
  platform.Finish();
  EXPECT_FALSE(fs::exists(dir_ / "plot-11.svg"));
}

// A plot is written over the file of an earlier run in place: what that
// file held beyond the new plot's length must not remain, and a shorter
// earlier file must not cut the new plot.
TEST_F(HeadlessPlatformTest, APlotWrittenOverAnEarlierFileIsExactlyThePlot) {
  // Builds a new platform on each call, as separate runs would, so no state but the file itself
  // carries over. The first call writes into an empty folder and gives the reference.
  const auto write_plot = [&] {
    HeadlessPlatform platform(config_, out_, err_);
    platform.OpenChildWindow(10);
    platform.Finish();
  };
  write_plot();
  const std::string plot = Slurp(dir_ / "plot-10.svg");
  ASSERT_NE(plot.find("</svg>"), std::string::npos);
  // One earlier content is the plot with 5000 bytes more, the other is only five bytes long, which
  // covers both a longer and a shorter file.
  for (const std::string& earlier : {plot + std::string(5000, 'x'), std::string("<svg>")}) {
    std::ofstream(dir_ / "plot-10.svg", std::ios::binary) << earlier;
    write_plot();
    EXPECT_EQ(Slurp(dir_ / "plot-10.svg"), plot);
  }
}

// Two windows are opened so that both moments of writing are covered, the change of window and
// Finish.
TEST_F(HeadlessPlatformTest, NoPlotsWritesNothing) {
  config_.write_plots = false;
  HeadlessPlatform platform(config_, out_, err_);
  platform.OpenChildWindow(10);
  platform.OpenChildWindow(11);
  platform.Finish();
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The folder "gone" is never created. Only Finish is inside the try block, so a FatalError thrown
// earlier, when the window opens, would fail the test instead of passing for the expected one.
TEST_F(HeadlessPlatformTest, APlotThatCannotBeWrittenStopsTheRun) {
  config_.plot_dir = (dir_ / "gone").string();
  HeadlessPlatform platform(config_, out_, err_);
  platform.OpenChildWindow(10);
  try {
    platform.Finish();
    FAIL() << "no FatalError";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write the plot file " +
                                         (dir_ / "gone" / "plot-10.svg").string() +
                                         ": No such file or directory");
  }
}

// No window is opened here, so the queries and drawing calls report failure through false or -1,
// and Finish has no plot to write.
TEST_F(HeadlessPlatformTest, DrawingWithoutAWindowIsHarmless) {
  HeadlessPlatform platform(config_, out_, err_);
  WindowConfig config;
  EXPECT_FALSE(platform.QueryWindow(config));
  EXPECT_FALSE(platform.DrawLineTo(1, 1));
  EXPECT_EQ(platform.PickFont("t'arial'h22e"), -1);
  platform.DrawTextAt("x");
  platform.Finish();
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(HeadlessPlatformTest, AFixedClockShowsThatMomentInUtc) {
  // 1765875907 is 20438 whole days after 1970-01-01, which gives 16 December 2025, plus 32707
  // seconds: 9 h, 5 min and 7 s. The value counts whole seconds, hence zero hundredths.
  config_.fixed_time = 1765875907;
  HeadlessPlatform platform(config_, out_, err_);
  const LocalDateTime t = platform.LocalTime();
  EXPECT_EQ(t.year, 2025);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 16);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 7);
  EXPECT_EQ(t.hundredths, 0);
}

// Two actions are queued, one typing into the impedance field and one clicking the one-port
// button. The field is disabled before the dialog runs, so only the click can take effect, and the
// warning names the other by its option text.
TEST_F(HeadlessPlatformTest, OptionsThatNoShowingCouldApplyAreReported) {
  DialogAction rc;
  rc.kind = DialogAction::Kind::kType;
  rc.control = setup::kImpedanceEdit;
  rc.text = "75";
  rc.option = "--rc '75'";
  DialogAction one_port;
  one_port.kind = DialogAction::Kind::kClick;
  one_port.control = setup::kOnePortRadio;
  one_port.option = "--one-port";
  config_.dialog_actions = {rc, one_port};
  HeadlessPlatform platform(config_, out_, err_);
  // Only the setup dialog is provided; this other identifier gives a null pointer.
  EXPECT_EQ(platform.LoadDialog(102), nullptr);
  {
    std::unique_ptr<Dialog> dialog = platform.LoadDialog(kSetupDialogId);
    ASSERT_NE(dialog, nullptr);
    dialog->SetControlFlag(setup::kImpedanceEdit, false, ControlProperty::kEnabled);
    EXPECT_EQ(dialog->Run(), kOk);
    EXPECT_TRUE(dialog->GetControlFlag(setup::kOnePortRadio));
  }
  // The dialog has been destroyed by now, so the comparison takes in whatever was written up to
  // that point. It is exact, which also shows that --one-port, having been applied, draws no
  // warning.
  EXPECT_EQ(err_.str(),
            "velor: warning: --rc '75' had no effect: the setup dialog never enabled its field "
            "with the choices made\n");
}

}  // namespace
}  // namespace velor::platform::headless
