// The line source over a file and the report file.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/fatal_error.h"
#include "text/line_source.h"
#include "text/report_file.h"

namespace velor::text {
namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, named from the process id and the test's name, so
// tests run at the same time in separate processes do not touch each other's files.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velor_text_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a directory of this name; a missing one is no
    // error here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const char* name) const { return (dir_ / name).string(); }
  std::string Write(const char* name, const std::string& bytes) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed back. Binary mode keeps CR and LF bytes as given.
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
    return PathOf(name);
  }
  std::string Contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Reads on from the source's current position, so lines already taken are not in the result.
  static std::vector<std::string> AllLines(FileLineSource& source) {
    std::vector<std::string> lines;
    std::string line;
    while (source.ReadLine(line)) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
};

TEST_F(TextFiles, LineSourceSplitsOnLineFeeds) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nlast", {"a", "last"}},
      {"last\r", {"last"}},
      {"\n\n", {"", ""}},
      {"\r\n", {""}},
      // only the CR before the line end goes; every other byte stays
      {"a\r\r\nb\rc\n"s, {"a\r", "b\rc"}},
      {"x\0y\n\xff\n"s, {"x\0y"s, "\xff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FileLineSource source;
    ASSERT_TRUE(source.Open(Write("lines.txt", c.bytes)));
    EXPECT_EQ(AllLines(source), c.lines);
    // AllLines stops at the first false without saying why; this tells the end of the file from a
    // failed read.
    EXPECT_FALSE(source.failed());
  }
}

TEST_F(TextFiles, LineSourceHasNoLineLengthLimit) {
  // The short lines on either side show that the long one neither spills over nor swallows its
  // neighbour.
  const std::string longest(300'000, '7');
  FileLineSource source;
  ASSERT_TRUE(source.Open(Write("long.txt", "a\r\n" + longest + "\r\nb")));
  EXPECT_EQ(AllLines(source), (std::vector<std::string>{"a", longest, "b"}));
}

TEST_F(TextFiles, LineSourceOpenFailureKeepsTheReason) {
  FileLineSource source;
  EXPECT_FALSE(source.Open(PathOf("missing.txt")));
  EXPECT_EQ(source.error(), std::strerror(ENOENT));
  EXPECT_FALSE(source.is_open());
  std::string line;
  EXPECT_FALSE(source.ReadLine(line));

  // Linux lets a directory be opened for reading and refuses only the read, so Open itself has to
  // find this out.
  EXPECT_FALSE(source.Open(dir_.string()));
  EXPECT_EQ(source.error(), std::strerror(EISDIR));

  // a later open starts afresh
  ASSERT_TRUE(source.Open(Write("ok.txt", "1\n")));
  EXPECT_TRUE(source.error().empty());
  EXPECT_EQ(AllLines(source), std::vector<std::string>{"1"});
}

TEST_F(TextFiles, LineSourceReopenStartsAtTheFirstLine) {
  FileLineSource source;
  const std::string path = Write("twice.txt", "1\n2\n");
  ASSERT_TRUE(source.Open(path));
  std::string line;
  ASSERT_TRUE(source.ReadLine(line));
  // No Close comes between the two opens, and line "1" has already been read; it must come again.
  ASSERT_TRUE(source.Open(path));
  EXPECT_EQ(AllLines(source), (std::vector<std::string>{"1", "2"}));
  source.Close();
  EXPECT_FALSE(source.ReadLine(line));
}

TEST_F(TextFiles, ReportFileWritesEachMarkedDataSetWithCrLf) {
  const std::string path = Write("OUT.DAT", "an older report that must go");
  ReportFile report;
  report.Open(path);
  EXPECT_EQ(Contents(path), "");
  report.WriteLine(" QL = 1");
  report.WriteLine("");
  // a finished data set is in the file before it is closed
  report.MarkWhole();
  // Read while the report is still open, so the lines must have left the program's buffer by the
  // end of MarkWhole.
  EXPECT_EQ(Contents(path), " QL = 1\r\n\r\n");
  report.WriteLine("end");
  report.Close();
  EXPECT_EQ(Contents(path), " QL = 1\r\n\r\nend\r\n");
  report.Close();  // harmless
}

TEST_F(TextFiles, ReportFileFailuresStopTheRunWithTheReason) {
  ReportFile report;
  try {
    report.Open(PathOf("no/such/dir/OUT.DAT"));
    // FAIL returns from the test, so the checks after the handler run only once a FatalError was
    // caught.
    FAIL() << "no exception";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/dir/OUT.DAT"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
  }
  EXPECT_FALSE(report.is_open());
  EXPECT_THROW(report.WriteLine("x"), FatalError);
}

TEST_F(TextFiles, ReportFileOnAFullDeviceThrows) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ReportFile report;
  // This device opens normally and fails each write with ENOSPC. A buffered line may meet that
  // error only when it is flushed, so WriteLine and MarkWhole share one try block and either may
  // throw.
  report.Open("/dev/full");
  try {
    report.WriteLine("a line");
    report.MarkWhole();
    FAIL() << "no exception";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace velor::text
