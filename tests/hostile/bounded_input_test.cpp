// Measurement files that are no plain files, or too big to be measurement
// files, through the whole velor command: a FIFO is read like a file, and a
// source without end or without line ends is refused before memory runs out.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostile/command_run.h"

namespace velor::testing {
namespace {

class BoundedInputTest : public ScratchFolderTest {};

const char* const kOnePort =
    "1.00 -0.9 0.1\n1.01 -0.5 0.5\n1.02 0.1 0.7\n1.03 0.5 0.5\n1.04 0.6 0.2\n"
    "1.05 0.5 -0.3\n1.06 0.2 -0.6\n1.07 -0.3 -0.6\n1.08 -0.7 -0.4\n1.09 -0.9 -0.1\n";

TEST_F(BoundedInputTest, AFifoIsReadOnceLikeAFile) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string content;
    const char* analysed;
  };
  std::string two_port = "# GHZ S RI R 50\n";
  {
    std::istringstream lines(kOnePort);
    std::string f, re, im;
    while (lines >> f >> re >> im) {
      two_port += f + " " + re + " " + im + " 0 0 0 0 " + re + " " + im + "\n";
    }
  }
  const Case cases[] = {
      // the header scan reads the first line, then the data start over from it
      {"plain columns", {"--input-type", "s11"}, kOnePort, "PORT 1 ANALYSIS"},
      {"two ports of one file", {"--input-type", "s2p", "--two-port"}, two_port, "PORT 2 ANALYSIS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fifo = Path("measurement.fifo");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << c.content; });
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--report", "long", "--no-plots", fifo});
    ::alarm(60);
    const CommandResult run = RunVelor(args);
    ::alarm(0);
    writer.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Read("OUT.DAT").find(c.analysed), std::string::npos) << run.out;
  }
}

TEST_F(BoundedInputTest, EndlessOrHugeInputIsRefusedWithItsReason) {
  // A line of 2 MiB, and a sparse file of 300 MiB that takes no disk space.
  Write("long_line.txt", "1 0.5 0.25" + std::string(std::size_t{2} << 20, ' ') + "\n");
  std::ofstream(Path("huge.txt")).close();
  std::filesystem::resize_file(Path("huge.txt"), std::size_t{300} << 20);
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/zero", "velor: /dev/zero line 1: a line longer than 1 MiB"},
      {Path("long_line.txt"),
       "velor: " + Path("long_line.txt") + " line 1: a line longer than 1 MiB"},
      {Path("huge.txt"), "velor: " + Path("huge.txt") + ": the file is larger than 256 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ::alarm(60);
    const CommandResult run =
        RunVelor({"--input-type", "s11", "--report", "none", "--no-plots", c.file});
    ::alarm(0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ERROR READING INPUT DATA [Abort]"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason + "\n"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(c.reason.substr(7, 20)), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace velor::testing
