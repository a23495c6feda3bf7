// File content quoted in a message reaches the terminal with its control
// bytes escaped and cut to a stated length, whatever the file holds.

#include <gtest/gtest.h>

#include <string>

#include "hostile/command_run.h"

namespace velor::testing {
namespace {

class PrintableMessagesTest : public ScratchFolderTest {};

TEST_F(PrintableMessagesTest, QuotedFileTextIsEscapedAndCut) {
  struct Case {
    const char* what;
    const char* input_type;
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"an escape sequence in a plain file", "s11", "1 0.5 0.25\n2 \x1b]0;owned\x07 0.25\n",
       "'\\x1b]0;owned\\x07' is not a number"},
      {"a NUL in a Touchstone file", "s1p", std::string("# GHz S RI\n1 0.5\0x 0.25\n", 25),
       "'0.5\\x00x' is not a number"},
      {"a huge token", "s1p", "# GHz S RI\n1 " + std::string(900000, '7') + "x 0.25\n",
       "'" + std::string(80, '7') + "\xe2\x80\xa6' is not a number"},
      {"an escape in the option line", "s1p", "# GHz \x1b[2J\n1 0.5 0.25\n",
       "'\\x1b[2J' is not a Touchstone option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad.txt", c.text);
    const CommandResult run = RunVelor({"--input-type", c.input_type, "--no-plots", "bad.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.quoted + "\n"), std::string::npos) << run.err;
    for (const std::string* stream : {&run.out, &run.err}) {
      EXPECT_EQ(stream->find('\x1b'), std::string::npos);
      EXPECT_EQ(stream->find('\0'), std::string::npos);
      EXPECT_LT(stream->size(), 10000U);
    }
  }
}

TEST_F(PrintableMessagesTest, EchoedHeaderLinesAndFileNamesAreEscaped) {
  // The three header lines of a Lotus export are echoed to the text window,
  // and the file's name is in the echo and in the read error's message.
  const std::string name = "run\x1b[2J.txt";
  Write(name,
        "title \x1b]0;owned\x07\nsecond\tline\n\x9b"
        "31m third\n1 0.5 0.25\nx y z\n");
  const CommandResult run = RunVelor({"--input-type", "lotus", "--no-plots", name});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find(" title \\x1b]0;owned\\x07 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" second\tline "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" \\x9b31m third "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("run\\x1b[2J.txt line 5: 'x' is not a number"), std::string::npos)
      << run.err;
  for (const std::string* stream : {&run.out, &run.err}) {
    EXPECT_EQ(stream->find_first_of("\x1b\x07\x9b"), std::string::npos) << *stream;
  }
}

}  // namespace
}  // namespace velor::testing
