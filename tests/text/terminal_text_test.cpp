// Lines shown on a terminal: the bytes a terminal could act on are escaped,
// everything else (UTF-8, Latin-1 letters, tabs) passes unchanged.

#include "text/terminal_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace velor::text {
namespace {

using namespace std::string_literals;

TEST(TerminalSafeLine, EscapesOnlyWhatATerminalActsOn) {
  struct Case {
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {" INPUT PORT 1 FILE NAME= /data/run 3.s1p", " INPUT PORT 1 FILE NAME= /data/run 3.s1p"},
      {"\x1b]0;owned\x07title", "\\x1b]0;owned\\x07title"},
      {"a\0b"s, "a\\x00b"},
      {"col1\tcol2\r", "col1\tcol2\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 CSI written in UTF-8
      {"\x9b"
       "2J",
       "\\x9b2J"},  // C1 CSI as a lone byte
      {"caf\xc3\xa9 \xce\xa9 \xe2\x80\xa6", "caf\xc3\xa9 \xce\xa9 \xe2\x80\xa6"},
      {"25\xb0"
       "C",
       "25\xb0"
       "C"},  // Latin-1 degree sign: a letter, not a control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.line));
    EXPECT_EQ(TerminalSafeLine(c.line), c.shown);
  }
}

TEST(TerminalSafeBuffer, PassesLinesAndFlushesTheRest) {
  std::ostringstream target;
  {
    TerminalSafeBuffer buffer(target.rdbuf());
    std::ostream out(&buffer);
    out << "velor: cannot read /tmp/\x1b[2Jx.txt\n"
        << "Open file: " << '\x07' << std::flush;
    EXPECT_EQ(target.str(), "velor: cannot read /tmp/\\x1b[2Jx.txt\nOpen file: \\x07");
    out << "tail";
  }
  EXPECT_EQ(target.str(), "velor: cannot read /tmp/\\x1b[2Jx.txt\nOpen file: \\x07tail");
}

}  // namespace
}  // namespace velor::text
