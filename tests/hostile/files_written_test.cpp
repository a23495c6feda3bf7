// The files a run writes never destroy a file it reads or another file it
// writes, however they are named; a run that cannot write a file whole
// leaves no part of it behind; a second run on the same report is refused.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "hostile/command_run.h"
#include "hostile/resonator_text.h"

namespace velor::testing {
namespace {

namespace fs = std::filesystem;

class FilesWrittenTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    Write("data.txt", Lines(Resonance(41)));
  }
  // The report of one data set of data.txt, made by a run of its own.
  std::string OneReport() {
    const CommandResult run =
        RunVelor({"--report", "short", "--report-file", "one.dat", "--no-plots", "data.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    return Read("one.dat");
  }
};

TEST_F(FilesWrittenTest, AClashIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> links;  // pairs: link name, target
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"a report named as a plot",
       {},
       {"--report", "short", "--report-file", "plot-10.svg", "data.txt"},
       "the plot file ./plot-10.svg is the report file plot-10.svg: the run would write both "
       "into one file"},
      {"a measurement file named as a later plot",
       {},
       {"data.txt", "plot-11.svg"},
       "the plot file ./plot-11.svg is the measurement file plot-11.svg, which writing the plot "
       "would wipe out"},
      {"a report that links to the measurement file",
       {"link.dat", "data.txt"},
       {"--report", "long", "--report-file", "link.dat", "data.txt"},
       "the report file link.dat is the measurement file data.txt, which creating the report "
       "would wipe out"},
      {"a plot that links to the report",
       {"plot-10.svg", "r.dat"},
       {"--report", "short", "--report-file", "r.dat", "data.txt"},
       "the plot file ./plot-10.svg is the report file r.dat: the run would write both into one "
       "file"},
      {"a plot that links to a report not made yet",
       {"plot-10.svg", "new.dat"},
       {"--report", "short", "--report-file", "new.dat", "data.txt"},
       "the plot file ./plot-10.svg is the report file new.dat: the run would write both into "
       "one file"},
      {"a plot folder reached through a link",
       {"here", "."},
       {"--plot-dir", "here", "data.txt", "plot-11.svg"},
       "the plot file here/plot-11.svg is the measurement file plot-11.svg, which writing the "
       "plot would wipe out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"plot-10.svg", "plot-11.svg", "link.dat", "here", "new.dat"}) {
      fs::remove(Path(name));
    }
    Write("r.dat", "an old report\n");
    Write("plot-11.svg", Lines(Resonance(41)));
    for (std::size_t i = 0; i + 1 < c.links.size(); i += 2) {
      fs::create_symlink(c.links[i + 1], Path(c.links[i]));
    }
    const CommandResult run = RunVelor(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "velor: " + c.message + " (see velor --help)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read("data.txt"), Lines(Resonance(41)));
    EXPECT_EQ(Read("plot-11.svg"), Lines(Resonance(41)));
    EXPECT_EQ(Read("r.dat"), "an old report\n");
    EXPECT_FALSE(fs::exists(Path("new.dat")));
  }
}

// One plot per one-port file: a measurement file named as a plot that the
// run cannot reach is read as any other.
TEST_F(FilesWrittenTest, APlotNameTheRunDoesNotReachIsNoClash) {
  Write("plot-11.svg", Lines(Resonance(41)));
  const CommandResult run = RunVelor({"plot-11.svg"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read("plot-11.svg"), Lines(Resonance(41)));
  EXPECT_TRUE(fs::exists(Path("plot-10.svg")));
}

TEST_F(FilesWrittenTest, ASecondRunOnALockedReportIsRefused) {
  Write("r.dat", "the other run's report\n");
  const int fd = ::open(Path("r.dat").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const CommandResult run = RunVelor({"--report", "short", "--report-file", "r.dat", "data.txt"});
  ::close(fd);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velor: Cannot create the report file r.dat: another run is writing it (wait for that "
            "run to end, or name another report file)\n");
  EXPECT_EQ(Read("r.dat"), "the other run's report\n");
  EXPECT_FALSE(fs::exists(Path("plot-10.svg")));
}

// A run stopped part-way keeps the reports of the data sets it finished and
// no part of the one it was working on: here plot 10, written when the next
// plot window opens, meets a folder of that name.
TEST_F(FilesWrittenTest, AStopCutsTheReportBackToTheDataSetsFinished) {
  const std::string one = OneReport();
  fs::create_directory(Path("plot-10.svg"));
  CommandResult run =
      RunVelor({"--report", "short", "--report-file", "r.dat", "data.txt", "data.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("velor: cannot write the plot file ./plot-10.svg: Is a directory"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Read("r.dat"), one);

  // Stopped within the first data set (port 1's plot, written when port 2's
  // window opens): no report is whole, so none is left.
  fs::copy_file(std::string(VELOR_FIXTURES) + "/e2e/two.s2p", Path("two.s2p"));
  run = RunVelor({"--input-type", "s2p", "--two-port", "--report", "long", "--report-file", "r.dat",
                  "two.s2p"});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(Path("r.dat")));
}

TEST_F(FilesWrittenTest, APlotThatCannotBeWrittenWholeIsRemoved) {
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 4096;  // far less than a plot
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const CommandResult run = RunVelor({"data.txt"});
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("velor: cannot write the plot file ./plot-10.svg: File too large"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(Path("plot-10.svg")));
}

// Standard output whose reader went away after `lines` lines: every write
// after them fails with EPIPE, as a closed pipe's does.
class ClosingPipe final : public std::streambuf {
 public:
  explicit ClosingPipe(int lines) : lines_(lines) {}
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (lines_ <= 0) {
      errno = EPIPE;
      return traits_type::eof();
    }
    text.push_back(traits_type::to_char_type(c));
    if (c == '\n') --lines_;
    return c;
  }

 private:
  int lines_;
};

TEST_F(FilesWrittenTest, AClosedPipeStopsTheRunAfterWritingThePlotsDrawn) {
  const std::string one = OneReport();
  // The first data set's lines, and the second's first line.
  const CommandResult whole = RunVelor({"--no-plots", "data.txt"});
  const int lines = static_cast<int>(std::count(whole.out.begin(), whole.out.end(), '\n')) + 1;
  ClosingPipe pipe(lines);
  std::ostream out(&pipe);
  std::ostringstream err;
  const std::vector<std::string_view> args = {"--report", "short",    "--report-file",
                                              "r.dat",    "data.txt", "data.txt"};
  EXPECT_EQ(RunHeadless(args, "0", out, err), 1);
  EXPECT_NE(err.str().find("velor: cannot write the text window to standard output: Broken "
                           "pipe; the run stops\n"),
            std::string::npos)
      << err.str();
  EXPECT_TRUE(fs::exists(Path("plot-10.svg")));
  EXPECT_FALSE(fs::exists(Path("plot-11.svg")));
  EXPECT_EQ(Read("r.dat"), one);
}

// From plot 1000 on, the report's three-digit field shows "***": the run
// says once where the full numbers are.
TEST_F(FilesWrittenTest, PlotNumbersBeyondThreeDigitsAreExplained) {
  std::vector<std::string> args = {"--report", "short", "--report-file", "r.dat"};
  args.insert(args.end(), 991, "data.txt");
  const std::string note =
      "velor: note: plot numbers from 1000 on do not fit the three digits that the report and "
      "the plots give them, which show \"***\" instead; the text window's PLOT NUMBER lines and "
      "the plot files (plot-1000.svg and on) carry the full numbers\n";
  CommandResult run = RunVelor(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(" PLOT NUMBER NPLOT=         1000\n"), std::string::npos);
  EXPECT_NE(Read("r.dat").find(" CORRESPONDING PLOT # ***\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(Path("plot-1000.svg")));
  const std::size_t at = run.err.find(note);
  ASSERT_NE(at, std::string::npos) << run.err.substr(run.err.size() - 500);
  EXPECT_EQ(run.err.find(note, at + 1), std::string::npos);  // once

  args.insert(args.begin(), "--no-plots");
  run = RunVelor(args);
  EXPECT_NE(run.err.find("the text window's PLOT NUMBER lines carry the full numbers\n"),
            std::string::npos);
}

}  // namespace
}  // namespace velor::testing
