// File text quoted in a message: control bytes and bytes that are not UTF-8
// shown as escapes, and a long text cut with "…".

#include "text/printable_excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace velor::text {
namespace {

TEST(PrintableExcerpt, ControlBytesAreEscapedAndLongTextsCut) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"1.5e3x", "1.5e3x"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"a\0b"s, "a\\x00b"},
      {"tab\there\x7f", "tab\\x09here\\x7f"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 CSI written in UTF-8
      {"\x9b"
       "2J",
       "\\x9b2J"},  // C1 CSI as a lone byte
      {"caf\xc3\xa9 \xce\xa9", "caf\xc3\xa9 \xce\xa9"},
      {"\xff\xfe[", "\\xff\\xfe["},
      {"\xe2\x82", "\\xe2\\x82"},  // a sequence cut short
      {std::string(80, 'x'), std::string(80, 'x')},
      {std::string(81, 'x'), std::string(80, 'x') + "\xe2\x80\xa6"},
      {std::string(900000, '7'), std::string(80, '7') + "\xe2\x80\xa6"},
      {std::string(78, 'x') + "\x1b", std::string(78, 'x') + "\xe2\x80\xa6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 90)));
    EXPECT_EQ(PrintableExcerpt(c.text), c.shown);
  }
}

}  // namespace
}  // namespace velor::text
