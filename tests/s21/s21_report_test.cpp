// The warning lines of an S21 fit as the text window and the report take
// them: within 79 columns, broken between words, nothing lost.

#include "s21/s21_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velor {
namespace {

// Strips the blanks, so two texts compare equal when they hold the same characters in the same
// order, wherever the lines break and however they are indented.
std::string Words(const std::vector<std::string>& lines) {
  std::string words;
  for (const std::string& line : lines) {
    for (char c : line) {
      if (c != ' ') words += c;
    }
  }
  return words;
}

TEST(S21WarningLines, LongWarningsBreakBetweenWordsWithinTheColumns) {
  const std::string kLong =
      " WARNING (NOTCH FIT): THE RESIDUALS (0.0005911) ARE 15.15 TIMES THE NOISE (3.902E-05): "
      "THE MODEL DOES NOT FIT (A BACKGROUND THAT IS NOT FLAT, A SECOND RESONANCE, A RESONANCE "
      "THAT MOVED DURING THE SWEEP?)";
  const std::string kPath = " WARNING: /a/" + std::string(100, 'x') + " IS LONG";
  for (const std::string& warning : {kLong, kPath, std::string(" WARNING: SHORT")}) {
    SCOPED_TRACE(warning);
    const std::vector<std::string> lines = S21WarningLines(warning);
    // Stops the test here, because front() below needs at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind(" WARNING", 0), 0u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The search starts at column 4, past the indent of a continuation line. A line with no
      // blank from there on holds a single word that cannot be broken, such as the 103-character
      // path in kPath, and may run over 79.
      const bool lone_word = lines[i].find(' ', 4) == std::string::npos;
      if (!lone_word) {
        EXPECT_LE(lines[i].size(), 79u) << lines[i];
      }
      if (i > 0) {
        EXPECT_EQ(lines[i].rfind("    ", 0), 0u) << lines[i];
      }
      EXPECT_NE(lines[i].back(), ' ');
    }
    EXPECT_EQ(Words(lines), Words({warning}));
  }
  EXPECT_EQ(S21WarningLines(" WARNING: SHORT"), std::vector<std::string>{" WARNING: SHORT"});
  // kLong has about 200 characters, more than the 158 that two full lines hold.
  EXPECT_GE(S21WarningLines(kLong).size(), 3u);
}

}  // namespace
}  // namespace velor
