// The results file has the report's guarantees: it never wipes out a file
// the run reads or writes, whatever it is called; another run's file is
// left whole; nothing is created or cut before every check has passed; and
// `--results -` keeps the records apart from the text window.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hostile/command_run.h"
#include "hostile/resonator_text.h"

namespace velor::testing {
namespace {

namespace fs = std::filesystem;

// Sets up runs of the velor command in which the results file coincides with a measurement file,
// the report or a standard stream, or is locked by another holder, and compares the exit status,
// the exact message and the files left behind. A clash within the run's own arguments or streams
// ends with status 2 and a pointer to the help, a locked file with status 1 and no pointer. SetUp
// stores the same points as data.txt and as data, so a test can name its measurement with or
// without an extension. Tests about the streams themselves pass descriptors through
// RunWithStreams; the others use RunVelor.
class ResultsFileWrittenTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    Write("data.txt", Lines(Resonance(41)));
    Write("data", Lines(Resonance(41)));
  }
  // `velor ARGS...` with standard output and standard error on `streams`.
  static CommandResult RunWithStreams(const std::vector<std::string>& args,
                                      const StandardStreams& streams) {
    // The views point into the strings of `args`, which must stay alive until RunHeadless returns.
    // The text is collected in the two string streams; `streams` is handed over beside them.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    CommandResult result;
    result.status = RunHeadless(views, "0", out, err, streams);
    result.out = out.str();
    result.err = err.str();
    return result;
  }
};

TEST_F(ResultsFileWrittenTest, AClashIsRefusedBeforeAnythingIsWritten) {
  // Held open until the loop is over, so that its /dev/fd name keeps leading to data.txt in each
  // case. With descriptor 5 the name is /dev/fd/5, which has no text in common with data.txt, so
  // comparing names would not find that clash.
  const int held = ::open(Path("data.txt").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  const std::string fd_name = "/dev/fd/" + std::to_string(held);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  // No file called fresh exists beforehand, so that clash cannot be found by comparing two
  // existing files: creating the results file would itself bring the measurement file into being.
  const Case cases[] = {
      {"a measurement file without extension, named as it stands",
       {"--results", "data", "--results-format", "csv", "data"},
       "the results file data is the measurement file data, which creating the results file "
       "would wipe out"},
      {"a report named as a measurement file without extension",
       {"--report", "short", "--report-file", "data", "data"},
       "the report file data is the measurement file data, which creating the report would wipe "
       "out"},
      {"a measurement file read through a descriptor",
       {"--results", "data.txt", "--results-format", "csv", fd_name},
       "the results file data.txt is the measurement file " + fd_name +
           ", which creating the results file would wipe out"},
      {"a bare name that the results file would make before it is read",
       {"--results", "fresh", "--results-format", "csv", "fresh"},
       "the results file fresh is the measurement file fresh, which creating the results file "
       "would wipe out"},
      {"a results file named as the report",
       {"--report", "short", "--report-file", "r.csv", "--results", "r.csv", "data.txt"},
       "the results file r.csv is the report file r.csv: the run would write both into one "
       "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandResult run = RunVelor(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "velor: " + c.message + " (see velor --help)\n");
    // Checked after each case, whichever files it names: both measurement files keep their full
    // content, and neither output file has been made.
    EXPECT_EQ(Read("data.txt"), Lines(Resonance(41)));
    EXPECT_EQ(Read("data"), Lines(Resonance(41)));
    EXPECT_FALSE(fs::exists(Path("r.csv")));
    EXPECT_FALSE(fs::exists(Path("fresh")));
  }
  ::close(held);
}

// A name without extension that names no file is read with "txt" added,
// as the file dialog takes it: a results file of another name is no clash.
TEST_F(ResultsFileWrittenTest, ANameTheFileDialogExtendsIsNoClash) {
  // There must be no file called plain here: an existing one would be taken as it stands, as data
  // is in the clash test.
  Write("plain.txt", Lines(Resonance(41)));
  const CommandResult run = RunVelor({"--no-plots", "--results", "plain.csv", "plain"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read("plain.txt"), Lines(Resonance(41)));
  // A port row shows that plain.txt was really read and its results recorded, beyond the run
  // merely not being refused.
  EXPECT_NE(Read("plain.csv").find("port,1,1,"), std::string::npos);
}

// The results file may not share a pipe or a file with the text window or
// the messages; `--results -` is the way to have the records on standard
// output.
TEST_F(ResultsFileWrittenTest, RecordsNeverMixWithTheTextWindow) {
  // Index 0 is a pipe's read end and index 1 its write end. Nothing reads from either pipe, as
  // each run should be refused before it writes records.
  int one[2];
  int two[2];
  ASSERT_EQ(::pipe(one), 0);
  ASSERT_EQ(::pipe(two), 0);
  const std::string out_name = "/dev/fd/" + std::to_string(one[1]);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    StandardStreams streams;
    std::string message;
  };
  // The first case puts standard error on the second pipe, so the results file clashes with
  // standard output alone. The second gives both streams the same write end, so the records would
  // meet the text window there.
  const Case cases[] = {
      {"the results into the pipe of standard output",
       {"--results", out_name, "--results-format", "jsonl", "data.txt"},
       {one[1], two[1]},
       "standard output is the results file " + out_name +
           ": the run would write both into one file (--results - writes the records to "
           "standard output and the text window to standard error)"},
      {"--results - with standard error on the same pipe",
       {"--results", "-", "--results-format", "jsonl", "data.txt"},
       {one[1], one[1]},
       "standard error is standard output (where --results - writes the records): the run "
       "would write both into one file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandResult run = RunWithStreams(c.args, c.streams);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "velor: " + c.message + " (see velor --help)\n");
  }
  for (const int fd : {one[0], one[1], two[0], two[1]}) ::close(fd);
}

TEST_F(ResultsFileWrittenTest, ResultsToStandardOutputMoveTheTextWindowToStandardError) {
  // A run without --results supplies the text window's expected content for the comparison below.
  const CommandResult lone = RunVelor({"--no-plots", "data.txt"});
  const CommandResult run =
      RunVelor({"--no-plots", "--results", "-", "--results-format", "jsonl", "data.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The parser takes the whole of standard output as one JSON value and throws on anything after
  // it, so a stray line of the text window would fail the test. One data set gives a single jsonl
  // record, which is why this works.
  EXPECT_TRUE(nlohmann::json::parse(run.out)["QL"].is_number()) << run.out;
  EXPECT_EQ(nlohmann::json::parse(run.out)["record"], "port");
  // Only the start is compared, which leaves room for further messages after the text window.
  EXPECT_EQ(run.err.substr(0, lone.out.size()), lone.out);
  EXPECT_FALSE(fs::exists(Path("-")));

  // The form can come from the extension, as with plain.csv above, but "-" has none, so leaving
  // out the format is refused as a usage error.
  const CommandResult no_form = RunVelor({"--results", "-", "data.txt"});
  EXPECT_EQ(no_form.status, 2);
  EXPECT_EQ(no_form.err,
            "velor: --results - needs --results-format csv, json or jsonl: standard output has "
            "no extension that names the form (see velor --help)\n");
  EXPECT_FALSE(fs::exists(Path("-")));
}

// Another run's results file, or its report, is locked: this run is refused
// before it creates or cuts anything.
TEST_F(ResultsFileWrittenTest, AFileAnotherRunHoldsIsLeftWhole) {
  struct Case {
    const char* what;
    const char* held;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"the same results file",
       "r.csv",
       {"--results", "r.csv", "data.txt"},
       "cannot create the results file r.csv: another run is writing it (wait for that run to "
       "end, or name another results file)"},
      {"results named as the other run's report",
       "r.dat",
       {"--results", "r.dat", "--results-format", "csv", "data.txt"},
       "cannot create the results file r.dat: another run is writing it (wait for that run to "
       "end, or name another results file)"},
      {"a report another run holds",
       "r.dat",
       {"--report", "short", "--report-file", "r.dat", "--results", "mine.csv", "data.txt"},
       "Cannot create the report file r.dat: another run is writing it (wait for that run to "
       "end, or name another report file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what an earlier case may have left, so that the check for mine.csv below speaks of
    // this run alone.
    fs::remove(Path("mine.csv"));
    Write(c.held, "the other run's file\n");
    const int fd = ::open(Path(c.held).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so a separate open of the same file
    // conflicts with it even within one process. A read-only descriptor is enough for an exclusive
    // lock, and closing it after the run releases the lock for the next case.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const CommandResult run = RunVelor(c.args);
    ::close(fd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velor: " + c.message + "\n");
    EXPECT_EQ(Read(c.held), "the other run's file\n");
    // Matters most in the third case: mine.csv itself is free, yet the lock on the report must
    // stop the run before the results file is created.
    EXPECT_FALSE(fs::exists(Path("mine.csv")));
    // The arguments leave plots on, so a run that got past the refusal would show itself by this
    // file.
    EXPECT_FALSE(fs::exists(Path("plot-10.svg")));
  }
}

}  // namespace
}  // namespace velor::testing
