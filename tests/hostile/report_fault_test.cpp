// Faults of the report file during a run: a report that cannot be written
// ends the run with a message naming the file and the reason (and, for the
// velor command, a non-zero exit status), and what was written before stays
// in the file as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/divori.h"
#include "driver/program_state.h"
#include "hostile/command_run.h"
#include "hostile/resonator_text.h"
#include "platform/memory_dialog.h"
#include "platform/setup_dialog_template.h"
#include "support/scripted_platform.h"
#include "text/fatal_error.h"

namespace velor::testing {
namespace {

namespace fs = std::filesystem;
using platform::MemoryDialog;
namespace setup = platform::setup;

TEST(ReportOnAFullDisk, EndsTheRunNamingTheFileAndTheReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const fs::path data = fs::temp_directory_path() / "velor-hostile-full-disk.txt";
  std::ofstream(data) << Lines(Resonance(41));
  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string_view> args = {"--input-type",  "s11",       "--report",  "short",
                                              "--report-file", "/dev/full", data.c_str()};
  const int status = RunHeadless(args, "0", out, err);
  fs::remove(data);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.str().find("velor: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("/dev/full"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
}

// The text window of the velor command is its standard output: lines that
// cannot be written there make the run fail too.
TEST(TextWindowOnAFullDisk, MakesTheRunFail) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const fs::path data = fs::temp_directory_path() / "velor-hostile-full-window.txt";
  std::ofstream(data) << Lines(Resonance(41));
  std::ofstream out("/dev/full");
  std::ostringstream err;
  const std::vector<std::string_view> args = {"--input-type", "s11",        "--report",
                                              "none",         "--no-plots", data.c_str()};
  const int status = RunHeadless(args, "0", out, err);
  fs::remove(data);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.str().find("velor: cannot write the text window to standard output"),
            std::string::npos)
      << err.str();
}

// Two data sets with a short report; `between_data_sets` runs when the
// program asks "Load another input data?" after the first one.
class ReportFaultTest : public ScratchFolderTest {
 protected:
  class Platform : public ScriptedPlatform {
   public:
    std::function<void()> between_data_sets;
    int ShowMessageBox(std::string_view text, std::string_view caption, int style) override {
      if (style == platform::kYesNo && between_data_sets) {
        std::exchange(between_data_sets, nullptr)();
      }
      return ScriptedPlatform::ShowMessageBox(text, caption, style);
    }
  };

  void SetUp() override {
    ScratchFolderTest::SetUp();
    Write("data.txt", Lines(Resonance(41)));
    platform_.dialog_factory = [](int) {
      return std::make_unique<MemoryDialog>(
          platform::kSetupDialogTemplate, [](MemoryDialog& d, int) {
            d.ChooseItem(setup::kInputList, "f, Re(S11), Im(S11)");
            d.ChooseItem(setup::kOutputList, " short output");
            if (d.IsEnabled(setup::kFileNameEdit)) {
              d.Type(setup::kFileNameEdit, "report.txt");
            }
            return int{platform::kOk};
          });
    };
    platform_.file_answers = {Path("data.txt"), Path("data.txt")};
    platform_.message_box_answers = {platform::kYes, platform::kNo};
  }

  // Runs the program; the message of the stop that ended it, or "".
  std::string Run() {
    auto state = std::make_unique<ProgramState>();
    try {
      DIVORI(*state, platform_);
    } catch (const FatalError& e) {
      return e.what();
    }
    return "";
  }

  Platform platform_;
};

TEST_F(ReportFaultTest, BothReportsFollowEachOtherWhenNothingGoesWrong) {
  std::string first;
  platform_.between_data_sets = [&] { first = Read("report.txt"); };
  EXPECT_EQ(Run(), "");
  const std::string report = Read("report.txt");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(report.substr(0, first.size()), first);
  EXPECT_GT(report.size(), first.size() + first.size() / 2);
}

// The file may not grow beyond what the first data set wrote: the disk is
// full part-way through the run.
TEST_F(ReportFaultTest, AFileThatCannotGrowStopsTheRunAndKeepsTheEarlierReport) {
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Beyond the limit a write fails with EFBIG, once the signal is ignored.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  std::string first;
  platform_.between_data_sets = [&] {
    first = Read("report.txt");
    struct rlimit limit = old_limit;
    limit.rlim_cur = first.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  };
  const std::string stop = Run();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_NE(stop.find("report.txt"), std::string::npos) << stop;
  EXPECT_NE(stop.find("File too large"), std::string::npos) << stop;
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Read("report.txt"), first);
}

TEST_F(ReportFaultTest, AFileRemovedDuringTheRunStopsTheRun) {
  platform_.between_data_sets = [&] { fs::remove(Path("report.txt")); };
  const std::string stop = Run();
  EXPECT_NE(stop.find("report.txt"), std::string::npos) << stop;
  EXPECT_NE(stop.find("removed"), std::string::npos) << stop;
  EXPECT_FALSE(fs::exists(Path("report.txt")));
}

// The file is open for writing, so taking the write permission away later
// does not stop the report: it is completed, and nothing is lost.
TEST_F(ReportFaultTest, AFileMadeReadOnlyDuringTheRunIsStillCompleted) {
  std::string first;
  platform_.between_data_sets = [&] {
    first = Read("report.txt");
    fs::permissions(Path("report.txt"), fs::perms::owner_read | fs::perms::group_read);
  };
  EXPECT_EQ(Run(), "");
  const std::string report = Read("report.txt");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(report.substr(0, first.size()), first);
  EXPECT_GT(report.size(), first.size() + first.size() / 2);
}

}  // namespace
}  // namespace velor::testing
