// Formats as a whole: lines, positioning, repeats and the restart of a format.

#include "text/formatted_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velor::text {
namespace {

using L = std::vector<std::string>;

struct Case {
  const char* format;
  std::vector<Value> values;
  L expected;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    LineCollector lines;
    WriteFormatted(lines, Format::Parse(c.format), c.values);
    EXPECT_EQ(lines.lines, c.expected);
  }
}

TEST(FormattedWriter, LinesAndPositions) {
  Check({
      // literals, doubled quotes
      {"(' QL = ',F11.1,' +-',F11.1)", {1234.5F, 1.25F}, {" QL =      1234.5 +-        1.2"}},
      {"('it''s')", {}, {"it's"}},
      {"('')", {}, {""}},
      // a line nothing was written to is still a line
      {"()", {}, {""}},
      {"(/'abc')", {}, {"", "abc"}},
      {"(//'abc')", {}, {"", "", "abc"}},
      {"('abc'/)", {}, {"abc", ""}},
      {"('a'/'b'//'c')", {}, {"a", "b", "", "c"}},
      {"('a',2/,'b')", {}, {"a", "", "b"}},
      // tabs: skipped columns are blanks, no trailing blanks, overwriting
      {"('abc',T10,'x')", {}, {"abc      x"}},
      {"(T5,'x')", {}, {"    x"}},
      {"('abcdef',T2,'XY')", {}, {"aXYdef"}},
      {"('a',TR3,'b')", {}, {"a   b"}},
      {"('a',TR5)", {}, {"a"}},
      {"(T10)", {}, {""}},
      {"(I3,T2,I1)", {std::int32_t{123}, std::int32_t{9}}, {"193"}},
      // repeat counts before descriptors and groups
      {"(I6,4D13.5)",
       {std::int32_t{1}, 1.0, 0.5, -0.25, 0.0},
       {"     1  0.10000D+01  0.50000D+00 -0.25000D+00  0.00000D+00"}},
      {"(2(I2,'|'))", {std::int32_t{1}, std::int32_t{2}}, {" 1| 2|"}},
      // a complex value takes two descriptors, also across a line end
      {"(2F6.2)", {Complex32{1.0F, -2.0F}}, {"  1.00 -2.00"}},
      {"(2E14.6)", {Complex64{0.5, 1e-3}}, {"  0.500000E+00  0.100000E-02"}},
      {"(F6.2)", {Complex32{1.0F, 2.0F}}, {"  1.00", "  2.00"}},
  });
}

TEST(FormattedWriter, ValuesExhausted) {
  Check({
      // items after the last value act up to the next field
      {"(' n =',I3,' x =',F5.1)", {std::int32_t{1}}, {" n =  1 x ="}},
      {"(' n =',I3,/,' x =',F5.1)", {std::int32_t{1}}, {" n =  1", " x ="}},
      {"(I3,' end')", {}, {""}},
      {"(I5)", {}, {""}},
      {"(I3,'|',2(I3,'/'),' end')", {std::int32_t{1}, std::int32_t{2}}, {"  1|  2/"}},
      // ...or up to the closing parenthesis
      {"(I3,' end'/)", {std::int32_t{1}}, {"  1 end", ""}},
  });
}

TEST(FormattedWriter, Restart) {
  const std::int32_t v[] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* format;
    int count;
    L expected;
  };
  const Case cases[] = {
      // no group: from the beginning, one line per pass
      {"(2I3)", 5, {"  1  2", "  3  4", "  5"}},
      // a format ending in / leaves an empty line after each pass
      {"(I5,/)", 3, {"    1", "", "    2", "", "    3", ""}},
      // the last top-level group with its repeat count
      {"(' h',I2,2(I3,I3))", 7, {" h 1  2  3  4  5", "  6  7"}},
      {"(' h',I2,2(I3,I3))", 8, {" h 1  2  3  4  5", "  6  7  8"}},
      {"(I2,(I3),' t',2(I2),'|')", 6, {" 1  2 t 3 4|", " 5 6|"}},
      // inner groups inside the restarted group
      {"(' x',I1,(I2,2(I3)))", 8, {" x1 2  3  4", " 5  6  7", " 8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<Value> values(v, v + c.count);
    LineCollector lines;
    WriteFormatted(lines, Format::Parse(c.format), values);
    EXPECT_EQ(lines.lines, c.expected);
  }
}

TEST(FormattedWriter, WriteToTextPadsOrCuts) {
  EXPECT_EQ(WriteToText(3, Format::Parse("(I3)"), {std::int32_t{10}}), " 10");
  EXPECT_EQ(WriteToText(6, Format::Parse("('ab')"), {}), "ab    ");
  EXPECT_EQ(WriteToText(2, Format::Parse("('abcdef')"), {}), "ab");
  EXPECT_EQ(WriteToText(4, Format::Parse("(/'abc')"), {}), "    ");
  EXPECT_EQ(WriteToText(4, Format::Parse("(I2)"), {std::int32_t{1}, std::int32_t{2}}), " 1  ");
}

TEST(FormattedWriter, FormatsAreCopiesOfTheirItems) {
  Format a = Format::Parse("('a',I2)");
  const Format b = a;
  a = Format::Parse("('b',I2)");
  EXPECT_EQ(WriteToText(3, b, {std::int32_t{1}}), "a 1");
  EXPECT_EQ(WriteToText(3, a, {std::int32_t{1}}), "b 1");
}

TEST(FormattedWriter, MalformedFormatsThrow) {
  const char* const cases[] = {
      "",          "I5",        "(I5",    "(I5))", "(I5,)",   "(,I5)",   "(I5,,I5)",
      "(I5 F5.1)", "(X5)",      "('abc)", "(F5)",  "(F5.)",   "(E5.0)",  "(D5.0)",
      "(I0)",      "(F0.0)",    "(I3.4)", "(T0)",  "(T)",     "(0I3)",   "(3'x')",
      "(2T5)",     "(F1001.2)", "(2(I3)", "(I3)x", "(I3'x')", "('x'I3)", "(ES)",
  };
  for (const char* format : cases) {
    SCOPED_TRACE(format);
    EXPECT_THROW(Format::Parse(format), std::invalid_argument);
  }
}

TEST(FormattedWriter, ValueThatDoesNotSuitItsFieldThrows) {
  struct Case {
    const char* format;
    Value value;
  };
  const Case cases[] = {
      {"(I5)", 1.0F},
      {"(F5.1)", std::int32_t{1}},
      {"(A5)", std::int32_t{1}},
      {"(F5.1)", std::string_view("x")},
      {"(I5)", Complex32{}},
      {"('x')", std::int32_t{1}},        // no field at all
      {"(I2,(' t'))", std::int32_t{1}},  // nothing to restart with
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    LineCollector lines;
    EXPECT_THROW(WriteFormatted(lines, Format::Parse(c.format), {c.value, c.value}),
                 std::invalid_argument);
  }
}

}  // namespace
}  // namespace velor::text
