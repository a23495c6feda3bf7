#include "input/option_line.h"

#include <gtest/gtest.h>

#include <string>

#include "text/fixed_text.h"
#include "text/line_sink.h"

namespace velor {
namespace {

// The reader hands the scanner the line cut or padded to 72 columns.
std::string Line72(std::string_view text) { return FixedText<72>(text).str(); }

TEST(OptionLineTest, TakesFiveWordsAndTestsTheHeader) {
  struct Case {
    const char* line;
    const char* words[5];
    bool in_form;
    bool supported;
  };
  const Case cases[] = {
      // the usual form, and several blanks between the words
      {"# GHZ S MA R 50", {"GHZ", "S  ", "MA ", "R  ", "50 "}, true, true},
      {"#   MHZ  S  RI  R  50.0", {"MHZ", "S  ", "RI ", "R  ", "50."}, true, true},
      {"# HZ S DB R 50", {"HZ ", "S  ", "DB ", "R  ", "50 "}, true, true},
      // words longer than three characters are cut
      {"# GHZZ SS RI RR 75", {"GHZ", "SS ", "RI ", "RR ", "75 "}, true, false},
      // parameter or keyword other than S and R: in form but not supported
      {"# GHZ Z RI R 50", {"GHZ", "Z  ", "RI ", "R  ", "50 "}, true, false},
      {"# GHZ S RI X 50", {"GHZ", "S  ", "RI ", "X  ", "50 "}, true, false},
      {"# ghz s ri r 50", {"ghz", "s  ", "ri ", "r  ", "50 "}, true, false},
      // a word right after "#" fills slot 1; the fifth word has no slot
      {"#GHZ S RI R 50", {"S  ", "RI ", "R  ", "50 ", "   "}, false, false},
      // fewer words: the missing ones are blank
      {"# GHZ S RI", {"GHZ", "S  ", "RI ", "   ", "   "}, false, false},
      {"#", {"   ", "   ", "   ", "   ", "   "}, false, false},
      // more words: those beyond the slots are ignored
      {"# GHZ S RI R 50 ! comment", {"GHZ", "S  ", "RI ", "R  ", "50 "}, false, false},
      // a tab is not a blank: "#<tab>GHZ" is one word right after "#"
      {"#\tGHZ S RI R 50", {"S  ", "RI ", "R  ", "50 ", "   "}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const OptionLineScan scan = ScanOptionLine(Line72(c.line));
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(scan.words[k].view(), c.words[k - 1]) << "word " << k;
    EXPECT_EQ(scan.in_form, c.in_form);
    EXPECT_EQ(IsSupportedHeader(scan), c.supported);
  }
}

TEST(OptionLineTest, RecordsWhereEachWordStands) {
  const OptionLineScan scan = ScanOptionLine(Line72("#  GHZ S  MA R 50"));
  EXPECT_EQ(scan.slots[1].start, 0);
  EXPECT_EQ(scan.slots[1].count, 0);
  const int starts[] = {4, 8, 11, 14, 16};
  const int counts[] = {3, 1, 2, 1, 2};
  for (int slot = 2; slot <= 6; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(scan.slots[slot].start, starts[slot - 2]);
    EXPECT_EQ(scan.slots[slot].count, counts[slot - 2]);
  }
}

TEST(OptionLineTest, StaysInsideTheLine) {
  // A last word reaching column 72 is read up to column 72 and no further.
  std::string line = "# GHZ S RI R";
  line += std::string(72 - line.size() - 3, ' ');
  line += "123";
  ASSERT_EQ(line.size(), 72U);
  OptionLineScan scan = ScanOptionLine(line);
  EXPECT_EQ(scan.words[5].view(), "123");
  EXPECT_FALSE(scan.in_form);
  EXPECT_FALSE(IsSupportedHeader(scan));

  // Characters beyond column 72 are not part of the line.
  scan = ScanOptionLine(line + "456 789");
  EXPECT_EQ(scan.words[5].view(), "123");
  EXPECT_EQ(scan.slots[6].count, 3);

  // A shorter line than 72 columns is read only as far as it goes.
  scan = ScanOptionLine("# G");
  EXPECT_EQ(scan.words[1].view(), "G  ");
}

TEST(OptionLineTest, EchoesTheWordsInFieldsFiveColumnsApart) {
  struct Case {
    const char* line;
    const char* echo;
  };
  const Case cases[] = {
      {"# GHZ S RI R 50", "GHZ  S    RI   R    50 "},
      {"#   MHZ  S  MA  R  50.0", "MHZ  S    MA   R    50."},
      {"# GHZ S", "GHZ  S                 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    text::LineCollector window;
    EchoOptionWords(window, ScanOptionLine(Line72(c.line)).words);
    ASSERT_EQ(window.lines.size(), 1U);
    EXPECT_EQ(window.lines[0], c.echo);
  }
}

TEST(OptionLineTest, BlankWordsAreThreeBlanks) {
  const OptionWords words = BlankOptionWords();
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(words[k].view(), "   ");
}

}  // namespace
}  // namespace velor
