// The one word-breaker: its lines within the width, broken between words,
// blanks squeezed or kept, long words kept whole or split at a character,
// and a line of a mebibyte broken in time in proportion to its length.

#include "text/line_breaking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace velor::text {
namespace {

using Lines = std::vector<std::string>;

struct BreakCase {
  const char* name;
  std::string text;
  double width;
  std::string continuation;
  bool squeeze;
  bool split;
  Lines expected;
  friend std::ostream& operator<<(std::ostream& out, const BreakCase& c) { return out << c.name; }
};

class BreakBetweenWordsCases : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakBetweenWordsCases, BreakAsTheModeSays) {
  const BreakCase& c = GetParam();
  LineBreaking how;
  how.width = c.width;
  how.continuation = c.continuation;
  how.squeeze_blanks = c.squeeze;
  how.split_long_words = c.split;
  EXPECT_EQ(BreakBetweenWords(c.text, how), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BreakBetweenWordsCases,
    testing::Values(
        BreakCase{"fits", "one two", 7, "  ", false, false, {"one two"}},
        // The last word that fits ends the line; the continuation sets in
        // the rest, and its width counts.
        BreakCase{"greedy", "aa bb cc dd", 5, "  ", false, false, {"aa bb", "  cc", "  dd"}},
        // Leading blanks stay on the first line and are no place to break.
        BreakCase{"leading", "   abcdef gh", 9, "", false, false, {"   abcdef", "gh"}},
        // Kept blanks stay between words, the run at a break goes; a line
        // may end in blanks of a run it holds only in part.
        BreakCase{"kept runs", "ab   cd  ef", 7, "", false, false, {"ab   cd", "ef"}},
        BreakCase{"run at the edge", "ab   cd", 3, "", false, false, {"ab ", "cd"}},
        // Squeezed: one blank between words, none at the end.
        BreakCase{"squeezed", " ab   cd  ef  ", 6, "    ", true, false, {" ab cd", "    ef"}},
        BreakCase{"no word", "   ", 10, "", true, false, {""}},
        BreakCase{"empty", "", 10, "", false, false, {""}},
        // A word wider than a line keeps one to itself, or is split.
        BreakCase{"long word kept", "ab cdefgh ij", 4, "", false, false, {"ab", "cdefgh", "ij"}},
        BreakCase{
            "long word split", "ab cdefgh ij", 4, " ", false, true, {"ab", " cde", " fgh", " ij"}},
        BreakCase{"first long word", "  abcdefgh ij", 6, "", true, false, {"  abcdefgh", "ij"}}));

// A character's bytes are one: a split never parts a UTF-8 sequence, and a
// line is measured in whole characters.
TEST(BreakBetweenWords, SplitsAtCharactersAndMeasuresThemWhole) {
  LineBreaking how;
  how.width = 4;
  how.split_long_words = true;
  how.measure = [](std::string_view character) { return character == "\u20ac" ? 2.0 : 1.0; };
  EXPECT_EQ(BreakBetweenWords("a\u20ac\u20acb\u00e9", how), (Lines{"a\u20ac", "\u20acb\u00e9"}));
  // A line may fill the width exactly.
  how.width = 6;
  EXPECT_EQ(BreakBetweenWords("\u20ac\u20ac\u20ac x", how), (Lines{"\u20ac\u20ac\u20ac", "x"}));
}

// A mebibyte of text, in words and as one word, is broken whole and within
// the width with no more than two measures a character: a breaker that
// measures the rest of the text again for each line it breaks off takes
// time in proportion to the square of the text's length.
TEST(BreakBetweenWords, AMebibyteLineIsBrokenWholeInTwoMeasuresACharacter) {
  std::string words;
  for (int i = 0; words.size() < (1u << 20); ++i) words += "word" + std::to_string(i % 1000) + ' ';
  const std::string one_word(1u << 20, 'x');
  std::size_t measured = 0;
  LineBreaking how;
  how.width = 60;
  how.continuation = "   ";
  how.split_long_words = true;
  how.measure = [&measured](std::string_view character) {
    ++measured;
    return static_cast<double>(character.size());
  };
  for (const std::string& text : {words, one_word}) {
    measured = 0;
    const Lines lines = BreakBetweenWords(text, how);
    EXPECT_LE(measured, 2 * text.size());
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 60u);
      joined += line;
    }
    std::string squeezed = text;
    std::erase(squeezed, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, squeezed);
    EXPECT_GT(lines.size(), text.size() / 60);
  }
}

}  // namespace
}  // namespace velor::text
