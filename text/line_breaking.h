#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velor::text {

// How BreakBetweenWords breaks a text into lines.
struct LineBreaking {
  // The most a line may take, in the measure's unit.
  double width = 79.0;
  // Set before every line after the first (blanks: an indent).
  std::string_view continuation;
  // Each run of blanks between words becomes one blank, and blanks after the
  // last word go; otherwise the text keeps its blanks but those at a break.
  bool squeeze_blanks = false;
  // A word wider than a line is split before the character that does not
  // fit; otherwise it keeps a line of its own, however wide.
  bool split_long_words = false;
  // The width of one character, given as its bytes (a byte that is not the
  // start of a UTF-8 sequence belongs to the character before it); none:
  // one column per byte.
  std::function<double(std::string_view)> measure;
};

// `text` broken into lines of at most `how.width`: each line holds the
// longest part of the rest that fits and ends before a blank, the blanks at
// the break dropped. Blanks before the first word stay, and are no place to
// break. A text without a word gives one line, empty when blanks are
// squeezed. Takes time in proportion to the text's length.
std::vector<std::string> BreakBetweenWords(std::string_view text, const LineBreaking& how);

}  // namespace velor::text
