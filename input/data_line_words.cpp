/*
 * Cuts a data line into number texts as views into the caller's line, without copying or parsing
 * them.
 */
#include "input/data_line_words.h"

#include <cstddef>

namespace velor {
namespace {

bool IsSeparator(char c) { return IsLineBlank(c) || c == ','; }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsLineBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsLineBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool NextNumberText(std::string_view& rest, std::string_view& token) {
  std::size_t i = 0;
  while (i < rest.size() && IsSeparator(rest[i])) ++i;
  // A run of separators counts as one, so "1.0,,2.0" yields two texts, with no empty one between.
  if (i == rest.size()) {
    rest = {};
    return false;
  }
  const std::size_t start = i;
  while (i < rest.size() && !IsSeparator(rest[i])) ++i;
  token = rest.substr(start, i - start);
  rest.remove_prefix(i);
  return true;
}

}  // namespace velor
