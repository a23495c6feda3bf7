/*
 * Words the reasons for refusing numbers on a data line. WhyNotNumbers goes back over a line whose
 * read has failed, picks the text to blame and has NumberRefusal quote it; NumberCountRefusal
 * covers a line with the wrong count.
 */
#include "input/number_refusal.h"

#include "text/printable_excerpt.h"

namespace velor {

std::string NumberRefusal(std::string_view token, text::NumberResult result) {
  return "'" + text::PrintableExcerpt(token) + "'" +
         (result == text::NumberResult::kOverflow ? " is out of range" : " is not a number");
}

std::string NumberCountRefusal(std::size_t count, std::size_t needed) {
  return std::to_string(count) + (count == 1 ? " number" : " numbers") + " where a point needs " +
         std::to_string(needed);
}

std::string WhyNotNumbers(std::string_view line) {
  std::string_view out_of_range;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
    if (i < line.size() && line[i] == '/') break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' &&
           line[i] != '/') {
      ++i;
    }
    std::string_view token = line.substr(start, i - start);
    if (token.empty()) continue;
    const std::size_t star = token.find('*');
    // The count must be digits: "x*5" and "*5" are refused whole, "3*0.5" goes on as "0.5", and
    // "3*" with nothing after it is passed over.
    if (star != std::string_view::npos) {
      if (token.substr(0, star).find_first_not_of("0123456789") != std::string_view::npos ||
          star == 0) {
        return NumberRefusal(token, text::NumberResult::kNotANumber);
      }
      token.remove_prefix(star + 1);
      if (token.empty()) continue;
    }
    double wide = 0.0;
    float narrow = 0.0F;
    if (text::ParseFreeFormNumber(token, wide) == text::NumberResult::kNotANumber) {
      return NumberRefusal(token, text::NumberResult::kNotANumber);
    }
    // An overflow is only remembered, because a later text that is no number at all takes
    // precedence: "1e39 abc" blames 'abc'. The narrow parse catches 1e39, which fits a double but
    // not a float.
    if (out_of_range.empty() &&
        text::ParseFreeFormNumber(token, narrow) != text::NumberResult::kOk) {
      out_of_range = token;
    }
  }
  if (!out_of_range.empty()) return NumberRefusal(out_of_range, text::NumberResult::kOverflow);
  return "a number cannot be read";
}

}  // namespace velor
