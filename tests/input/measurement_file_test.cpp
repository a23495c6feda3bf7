// The file read whole: lines ended by LF, CR LF or CR alike, the line bound
// exact to the byte wherever the line lies, and wide encodings named.

#include "input/measurement_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velor {
namespace {

namespace fs = std::filesystem;

class MeasurementFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("velor-measurement-file-" + std::to_string(getpid())))
                .string();
  }
  void TearDown() override { fs::remove(path_); }
  Outcome<std::string> ReadBack(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    return ReadMeasurementFileText(path_);
  }
  std::string path_;
};

TEST_F(MeasurementFileTest, EveryLineEndSplitsLinesAlike) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"LF", "a\nb\n\nc", {"a", "b", "", "c"}},
      {"CR LF", "a\r\nb\r\n\r\nc\r\n", {"a", "b", "", "c"}},
      {"CR", "a\rb\r\rc\r", {"a", "b", "", "c"}},
      {"mixed", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextLines lines(c.text);
    std::vector<std::string> got;
    std::string line;
    while (lines.ReadLine(line)) got.push_back(line);
    EXPECT_EQ(got, c.lines);
  }
}

// The bound holds for every line, not only the one being read when a block
// of the file ends; its line end does not count.
TEST_F(MeasurementFileTest, TheLineBoundIsExactToTheByte) {
  const std::string at_bound(kMaxMeasurementLineBytes, '1');
  const std::string beyond(kMaxMeasurementLineBytes + 1, '1');
  struct Case {
    const char* what;
    std::string text;
    std::int64_t refused_line;  // 0: read
  };
  const Case cases[] = {
      {"a line at the bound", at_bound + "\n2\n", 0},
      {"a line at the bound, CR LF", "1\r\n" + at_bound + "\r\n2\r\n", 0},
      {"a line at the bound, last", "1\n" + at_bound, 0},
      {"one byte more", beyond + "\n2\n", 1},
      {"ten bytes more, within the file", "1\n" + beyond + "123456789\n2\n", 2},
      {"one byte more, CR line ends", "1\r2\r" + beyond + "\r3\r", 3},
      {"one byte more, last", "1\n" + beyond, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome<std::string> read = ReadBack(c.text);
    if (c.refused_line == 0) {
      EXPECT_TRUE(read.ok());
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.refusal().line, c.refused_line);
      EXPECT_EQ(read.refusal().reason, "a line longer than 1 MiB");
    }
  }
}

TEST_F(MeasurementFileTest, WideEncodingsAreNamed) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string encoding;  // empty: read as bytes
  };
  const Case cases[] = {
      {"\xFF\xFE"
       "1\0 \0"s,
       "UTF-16 little-endian"},
      {"\xFE\xFF\0"
       "1\0 "s,
       "UTF-16 big-endian"},
      {"1\0 \0"
       "2\0"s,
       "UTF-16 little-endian"},
      {"\0"
       "1\0 "s,
       "UTF-16 big-endian"},
      {"\xFF\xFE\0\0"
       "1\0\0\0"s,
       "UTF-32 little-endian"},
      {"\0\0\xFE\xFF\0\0\0"
       "1"s,
       "UTF-32 big-endian"},
      {"1\0\0\0 \0\0\0"s, "UTF-32 little-endian"},
      {"\0\0\0"
       "1"s,
       "UTF-32 big-endian"},
      {"\xEF\xBB\xBF"
       "1 0.5 0.25\n"s,
       ""},
      {"1 0.5 0.25\n"s, ""},
      {"\xB5 1\n"s, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    const Outcome<std::string> read = ReadBack(c.text);
    if (c.encoding.empty()) {
      EXPECT_TRUE(read.ok());
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.refusal().reason, "the file is written in " + c.encoding +
                                           ", not as bytes of text: save it as ASCII or UTF-8");
    }
  }
}

}  // namespace
}  // namespace velor
