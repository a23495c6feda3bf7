// Lines ended by CR (classic Mac), CR LF or LF are read alike in every file
// type: the same points, the same report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile/command_run.h"
#include "hostile/resonator_text.h"

namespace velor::testing {
namespace {

// Runs the velor command on the same 41 points with LF, CR LF and CR line ends in turn, once as
// plain s11 text and once as s1p with a comment and an option line. The LF run is the reference:
// its exit status and report are asserted first, then the other two runs must give the same text
// window and the same OUT.DAT.
class LineEndsTest : public ScratchFolderTest {};

// Expects text with bare LF ends: a "\r\n" already there would come out as "\r\r\n" when `end` is
// "\r\n".
std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += end;
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(LineEndsTest, EveryLineEndGivesTheSameReport) {
  struct Type {
    const char* input_type;
    const char* file;
    std::string text;
  };
  const Type types[] = {
      {"s11", "data.txt", Lines(Resonance(41))},
      {"s1p", "data.s1p", "! a comment\n# GHz S RI R 50\n" + Lines(Resonance(41))},
  };
  for (const Type& type : types) {
    SCOPED_TRACE(type.input_type);
    const std::vector<std::string> args = {"--input-type", type.input_type, "--report",
                                           "long",         "--no-plots",    type.file};
    Write(type.file, type.text);
    const CommandResult lf = RunVelor(args);
    ASSERT_EQ(lf.status, 0) << lf.err;
    const std::string report = Read("OUT.DAT");
    // Two empty reports would also compare equal, so the reference must at least hold the text 41.
    ASSERT_NE(report.find("41"), std::string::npos);
    for (const char* end : {"\r\n", "\r"}) {
      SCOPED_TRACE(::testing::PrintToString(std::string(end)));
      Write(type.file, WithLineEnds(type.text, end));
      const CommandResult run = RunVelor(args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, lf.out);
      EXPECT_EQ(Read("OUT.DAT"), report);
    }
  }
}

}  // namespace
}  // namespace velor::testing
