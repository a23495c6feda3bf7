/*
 * Checks how raw field bytes become code points fit to show, and how code points are written as
 * UTF-8, ending with a stray Latin-1 byte taken through both steps.
 */
#include "platform/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velor::platform {
namespace {

TEST(DisplayTextTest, KeepsWhatCanBeShownAndReplacesTheRest) {
  struct Case {
    const char* name;
    // A std::string and not a const char*, so that the NUL case keeps its two trailing NULs.
    std::string bytes;
    std::u32string shown;
  };
  // Bytes that form no valid UTF-8 are read one at a time: in E2 82 the first gives U+00E2, while
  // 82 is a C1 control and becomes U+FFFD.
  const Case cases[] = {
      {"plain", "QL=  1234.5", U"QL=  1234.5"},
      {"markup stays for the writer to escape", "<a&b>\"'", U"<a&b>\"'"},
      // an unset fixed-length field is NUL-filled: blanks
      {"NUL", std::string("ab\0\0", 4), U"ab  "},
      {"controls", "a\tb\nc\x7f", U"a\uFFFDb\uFFFDc\uFFFD"},
      {"UTF-8", "r\xC3\xA9s\xE2\x82\xAC\xF0\x9F\x93\x88", U"r\u00E9s\u20AC\U0001F4C8"},
      // bytes of an older single-byte encoding read as Latin-1
      {"Latin-1", "r\xE9sonateur", U"r\u00E9sonateur"},
      {"C1 byte", "a\x85z", U"a\uFFFDz"},
      {"overlong NUL", "\xC0\x80", U"\u00C0\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\u00ED\u00A0\uFFFD"},
      {"cut sequence", "\xE2\x82", U"\u00E2\uFFFD"},
      {"not a character in XML", "\xEF\xBF\xBE", U"\uFFFD"},
      {"C1 in UTF-8", "\xC2\x85", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeDisplayText(c.bytes), c.shown);
  }
}

TEST(DisplayTextTest, EncodesEveryLength) {
  EXPECT_EQ(EncodeUtf8(U"a\u00E9\u20AC\U0001F4C8"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x88");
  EXPECT_EQ(EncodeUtf8(DecodeDisplayText("r\xE9s")), "r\xC3\xA9s");
}

}  // namespace
}  // namespace velor::platform
