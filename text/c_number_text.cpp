/*
 * Turns doubles into text through std::to_chars, which ignores the locale, raises its lower-case
 * letters, and finds distinct texts by rerunning the general form with one more digit per round.
 */
#include "text/c_number_text.h"

#include <array>
#include <cctype>
#include <charconv>

namespace velor::text {
namespace {

std::string Upper(const char* first, const char* last) {
  std::string text(first, last);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string ScientificText(double value, int precision) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, precision);
  return Upper(buffer.data(), result.ptr);
}

std::string GeneralText(double value, int significant) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, significant);
  return Upper(buffer.data(), result.ptr);
}

std::vector<std::string> DistinctGeneralTexts(std::span<const double> values, int significant) {
  constexpr int kRoundTripDigits = 17;
  std::vector<std::string> texts(values.size());
  // From 4 digits, 5E+09 and 5.000001E+09 both read 5E+09 until 7 digits part them. Every text is
  // rebuilt each round, so all share one precision.
  for (int digits = significant;; ++digits) {
    bool distinct = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
      texts[i] = GeneralText(values[i], digits);
      for (std::size_t j = 0; j < i; ++j) {
        if (texts[j] == texts[i] && values[j] != values[i]) distinct = false;
      }
    }
    // Seventeen digits tell any two different finite doubles apart, so going further would gain
    // nothing.
    if (distinct || digits >= kRoundTripDigits) return texts;
  }
}

std::string RightAligned(std::string text, int width) {
  // Compared as int, so a zero or negative width adds nothing and the subtraction below cannot
  // wrap.
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace velor::text
