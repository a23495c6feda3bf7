// A refused measurement file as the user sees it: the reason on the text
// window, then the read-error box, whose answer reads the port again or gives
// the load up.

#include "driver/read_error_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_platform.h"

namespace velor {
namespace {

using Kind = FileRefusal::Kind;

TEST(ReadErrorBox, ShowsTheReasonAsTheTextWindowAlwaysHas) {
  struct Case {
    const char* what;
    FileRefusal refusal;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // before the file-name echo the whole path says which file
      {"a file that cannot be opened",
       {"/meas/res1.s1p", 0, "cannot open the file: No such file or directory", Kind::kUnreadable},
       {" /meas/res1.s1p: cannot open the file: No such file or directory"}},
      {"a line beyond the bound",
       {"/meas/res1.s1p", 7, "a line longer than 1 MiB", Kind::kUnreadable},
       {" /meas/res1.s1p line 7: a line longer than 1 MiB"}},
      // after the echo the file's name is enough
      {"a line of the content",
       {"/meas/res1.s1p", 14, "2 numbers where a point needs 3", Kind::kContent},
       {" res1.s1p line 14: 2 numbers where a point needs 3"}},
      {"a reason longer than a line, broken between words",
       {"/meas/k.s1p", 2,
        "[Number of Ports] is a Touchstone 2.0 keyword, but [Version] 2.0 does not come first",
        Kind::kContent},
       {" k.s1p line 2: [Number of Ports] is a Touchstone 2.0 keyword, but [Version] 2.0",
        " does not come first"}},
      // a plain-column data line that is not numbers: the box alone
      {"a plain data line", {"/meas/s.txt", 2, "'oops' is not a number", Kind::kNotNumbers}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScriptedPlatform platform;
    platform.message_box_answers = {platform::kAbort};
    AskAfterRefusal(c.refusal, platform);
    EXPECT_EQ(platform.text_lines, c.lines);
    ASSERT_EQ(platform.message_boxes.size(), 1U);
    EXPECT_EQ(platform.message_boxes[0].text, "ERROR READING INPUT DATA");
    EXPECT_EQ(platform.message_boxes[0].caption, "VUVARA message");
    EXPECT_EQ(platform.message_boxes[0].style, platform::kAbortRetryIgnore);
  }
}

TEST(ReadErrorBox, RetryAndIgnoreReadAgainAnythingElseGivesUp) {
  struct Case {
    int button;
    AfterRefusal answer;
  };
  const Case cases[] = {
      {platform::kRetry, AfterRefusal::kReadAgain},
      {platform::kIgnore, AfterRefusal::kReadAgain},
      {platform::kAbort, AfterRefusal::kGiveUp},
      // a box closed without one of the three buttons counts as Abort
      {platform::kCancel, AfterRefusal::kGiveUp},
  };
  const FileRefusal refusal{"/meas/s.txt", 2, "'oops' is not a number", Kind::kNotNumbers};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    testing::ScriptedPlatform platform;
    platform.message_box_answers = {c.button};
    EXPECT_EQ(AskAfterRefusal(refusal, platform), c.answer);
  }
}

}  // namespace
}  // namespace velor
