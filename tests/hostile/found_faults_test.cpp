// Inputs that once crashed or hung velor, kept under fixtures/hostile/, each
// run through the velor command as it was found. An alarm ends the test
// program if a run hangs again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hostile/command_run.h"

namespace velor::testing {
namespace {

struct Case {
  const char* fixture;
  std::vector<std::string> options;
  int status;
  std::vector<std::string> err_lines;  // in this order, among the others
};

class FoundFaultsTest : public ScratchFolderTest {};

TEST_F(FoundFaultsTest, EachRunEndsWithItsMessage) {
  const Case cases[] = {
      // Retry re-read port 2 of a two-port file for ever. Both ports now
      // come from one reading of the file, so Retry asks for another file.
      {"unreadable_s22.s2p",
       {"--input-type", "s2p", "--two-port", "--on-read-error", "retry"},
       1,
       {"VUVARA message: ERROR READING INPUT DATA [Retry]", "Open file: no file left for port 1, cancelled",
        "velor: the run ended at a measurement file that could not be read",
        "velor: " + std::string(VELOR_FIXTURES) +
            "/hostile/unreadable_s22.s2p line 3: 'abc' is not a number"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--report", "none", "--no-plots",
                             std::string(VELOR_FIXTURES) + "/hostile/" + c.fixture});
    ::alarm(60);
    const CommandResult run = RunVelor(args);
    ::alarm(0);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::size_t at = 0;
    for (const std::string& line : c.err_lines) {
      at = run.err.find(line + "\n", at);
      ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << run.err;
      at += line.size();
    }
  }
}

}  // namespace
}  // namespace velor::testing
