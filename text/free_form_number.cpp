#include "text/free_form_number.h"

#include <charconv>
#include <string>
#include <system_error>

namespace velor::text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the syntax and writes the text in the form from_chars takes: no plus
// sign, E as the exponent letter. `scale` receives the decimal exponent of the
// first non-zero digit, saturated, to tell an overflow from an underflow.
bool Normalise(std::string_view text, std::string& out, long long& scale) {
  out.clear();
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out.push_back('-');
    ++i;
  }
  std::size_t mantissa_digits = 0;
  long long integer_digits = 0;
  long long first_nonzero = -1;  // index of the first non-zero integer digit
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    out.push_back(text[i]);
    ++mantissa_digits;
    if (first_nonzero < 0 && text[i] != '0') first_nonzero = integer_digits;
    ++integer_digits;
  }
  bool seen_nonzero = first_nonzero >= 0;
  // The decimal exponent of the first non-zero digit, before the exponent part.
  long long leading = seen_nonzero ? integer_digits - first_nonzero - 1 : 0;
  if (i < text.size() && text[i] == '.') {
    out.push_back('.');
    ++i;
    long long fraction_position = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      out.push_back(text[i]);
      ++mantissa_digits;
      --fraction_position;
      if (!seen_nonzero && text[i] != '0') {
        seen_nonzero = true;
        leading = fraction_position;
      }
    }
  }
  if (mantissa_digits == 0) return false;
  long long exponent = 0;
  if (i < text.size()) {
    const char letter = text[i];
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
    out.push_back('e');
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      out.push_back(text[i]);
      ++i;
    }
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return false;
      out.push_back(text[i]);
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  scale = seen_nonzero ? leading + exponent : 0;
  return true;
}

// The common case, checked without copying: an optional minus sign, digits
// with or without a point, and an optional exponent after E or e. Such text is
// what from_chars takes as it stands.
bool IsPlainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != 'E' && text[i] != 'e') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

template <typename T>
NumberResult Parse(std::string_view text, T& value) {
  if (IsPlainNumber(text)) {
    T result{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, result);
    if (ec == std::errc() && ptr == end) {
      value = result;
      return NumberResult::kOk;
    }
    // Out of range: the slow path below tells an overflow from an underflow.
  }
  std::string normal;
  long long scale = 0;
  if (!Normalise(text, normal, scale)) return NumberResult::kNotANumber;
  T result{};
  const char* end = normal.data() + normal.size();
  const auto [ptr, ec] = std::from_chars(normal.data(), end, result);
  if (ec == std::errc::result_out_of_range) {
    if (scale >= 0) return NumberResult::kOverflow;
    // Too small for the target: zero of the number's sign.
    value = normal.front() == '-' ? -T(0) : T(0);
    return NumberResult::kOk;
  }
  if (ec != std::errc() || ptr != end) return NumberResult::kNotANumber;
  value = result;
  return NumberResult::kOk;
}

}  // namespace

NumberResult ParseFreeFormNumber(std::string_view text, float& value) { return Parse(text, value); }
NumberResult ParseFreeFormNumber(std::string_view text, double& value) {
  return Parse(text, value);
}

}  // namespace velor::text
