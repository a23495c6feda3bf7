#include "text/field_editing.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace velor::text {
namespace {

// Room for the longest digit string: 309 integer digits of the largest double,
// the point and up to 1000 digits after it, or an exponent form of as many.
constexpr std::size_t kDigitBuffer = 1400;

void Asterisks(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }
void Blanks(std::string& out, int n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

// "NaN", "Infinity" or "-Infinity" from the second column of the field; from
// the first when the field is exactly as wide as the word.
template <typename T>
void EditNotANumber(std::string& out, int w, T value) {
  const std::string_view word = std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
  const int length = static_cast<int>(word.size());
  if (w < length) return Asterisks(out, w);
  const int lead = w > length ? 1 : 0;
  Blanks(out, lead);
  out.append(word);
  Blanks(out, w - lead - length);
}

// The exponent field: letter, sign and two digits up to 99; sign and three
// digits from 100 to 999 (the letter is dropped). Empty when it cannot be shown.
std::string_view ExponentField(char* buffer, char letter, int exponent) {
  const int magnitude = std::abs(exponent);
  if (magnitude > 999) return {};
  char* p = buffer;
  if (magnitude <= 99) *p++ = letter;
  *p++ = exponent < 0 ? '-' : '+';
  if (magnitude > 99) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return {buffer, static_cast<std::size_t>(p - buffer)};
}

// Splits the output of to_chars in scientific form, "d.ddde+XX", into its
// digits (without the point) and the decimal exponent.
int SplitScientific(std::string_view text, std::string_view& leading, std::string_view& rest) {
  const std::size_t e = text.find('e');
  leading = text.substr(0, 1);
  rest = e > 2 ? text.substr(2, e - 2) : std::string_view();
  int exponent = 0;
  const char* first = text.data() + e + 1;
  if (*first == '+') ++first;
  std::from_chars(first, text.data() + text.size(), exponent);
  return exponent;
}

template <typename T>
void Fixed(std::string& out, int w, int d, T value) {
  if (!std::isfinite(value)) return EditNotANumber(out, w, value);
  char buffer[kDigitBuffer];
  const auto result =
      std::to_chars(buffer, buffer + kDigitBuffer, std::fabs(value), std::chars_format::fixed, d);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // With d = 0 to_chars writes no point.
  const std::size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  const bool below_one = integer == "0";
  const bool rounds_to_zero =
      below_one && fraction.find_first_not_of('0') == std::string_view::npos;
  // A negative value that rounds to zero is written without a sign.
  const bool minus = value < 0 && !rounds_to_zero;
  const int body = (below_one ? 0 : static_cast<int>(integer.size())) + 1 + d;
  const int needed = body + (minus ? 1 : 0);
  if (needed > w) return Asterisks(out, w);
  // The leading zero only where a column is left for it; the sign comes first.
  const bool leading_zero = below_one && needed < w;
  Blanks(out, w - needed - (leading_zero ? 1 : 0));
  if (minus) out.push_back('-');
  if (leading_zero) out.push_back('0');
  if (!below_one) out.append(integer);
  out.push_back('.');
  out.append(fraction);
}

template <typename T>
void Exponential(std::string& out, int w, int d, char letter, T value) {
  if (!std::isfinite(value)) return EditNotANumber(out, w, value);
  const T magnitude = std::fabs(value);
  char buffer[kDigitBuffer];
  std::string_view leading = "0";
  std::string_view rest;
  std::string zeros;
  int exponent = 0;
  if (magnitude == 0) {
    // Zero is 0.000E+00, never with a sign.
    zeros.assign(static_cast<std::size_t>(d - 1), '0');
    rest = zeros;
  } else {
    const auto result = std::to_chars(buffer, buffer + kDigitBuffer, magnitude,
                                      std::chars_format::scientific, d - 1);
    // d.ddde+XX is 0.dddd times ten to XX + 1.
    exponent =
        SplitScientific({buffer, static_cast<std::size_t>(result.ptr - buffer)}, leading, rest) + 1;
  }
  char exponent_buffer[8];
  const std::string_view exponent_field = ExponentField(exponent_buffer, letter, exponent);
  const bool minus = value < 0;
  const int needed = 1 + d + static_cast<int>(exponent_field.size()) + (minus ? 1 : 0);
  if (exponent_field.empty() || needed > w) return Asterisks(out, w);
  const bool leading_zero = needed < w;
  Blanks(out, w - needed - (leading_zero ? 1 : 0));
  if (minus) out.push_back('-');
  if (leading_zero) out.push_back('0');
  out.push_back('.');
  out.append(leading);
  out.append(rest);
  out.append(exponent_field);
}

template <typename T>
void Scientific(std::string& out, int w, int d, T value) {
  if (!std::isfinite(value)) return EditNotANumber(out, w, value);
  char buffer[kDigitBuffer];
  const auto result = std::to_chars(buffer, buffer + kDigitBuffer, std::fabs(value),
                                    std::chars_format::scientific, d);
  std::string_view leading;
  std::string_view rest;
  const int exponent =
      SplitScientific({buffer, static_cast<std::size_t>(result.ptr - buffer)}, leading, rest);
  char exponent_buffer[8];
  const std::string_view exponent_field = ExponentField(exponent_buffer, 'E', exponent);
  const bool minus = value < 0;
  const int needed = 2 + d + static_cast<int>(exponent_field.size()) + (minus ? 1 : 0);
  if (exponent_field.empty() || needed > w) return Asterisks(out, w);
  Blanks(out, w - needed);
  if (minus) out.push_back('-');
  out.append(leading);
  out.push_back('.');
  out.append(rest);
  out.append(exponent_field);
}

}  // namespace

void EditInteger(std::string& out, int w, int m, std::int64_t value) {
  if (value == 0 && m == 0) return Blanks(out, w);
  char buffer[24];
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  const int digits = static_cast<int>(result.ptr - buffer);
  const int zeros = m > digits ? m - digits : 0;
  const bool minus = value < 0;
  const int needed = digits + zeros + (minus ? 1 : 0);
  if (needed > w) return Asterisks(out, w);
  Blanks(out, w - needed);
  if (minus) out.push_back('-');
  out.append(static_cast<std::size_t>(zeros), '0');
  out.append(buffer, static_cast<std::size_t>(digits));
}

void EditFixed(std::string& out, int w, int d, float value) { Fixed(out, w, d, value); }
void EditFixed(std::string& out, int w, int d, double value) { Fixed(out, w, d, value); }

void EditExponential(std::string& out, int w, int d, char letter, float value) {
  Exponential(out, w, d, letter, value);
}
void EditExponential(std::string& out, int w, int d, char letter, double value) {
  Exponential(out, w, d, letter, value);
}

void EditScientific(std::string& out, int w, int d, float value) { Scientific(out, w, d, value); }
void EditScientific(std::string& out, int w, int d, double value) { Scientific(out, w, d, value); }

void EditText(std::string& out, int w, std::string_view text) {
  if (w < 0) {
    out.append(text);
    return;
  }
  const auto width = static_cast<std::size_t>(w);
  if (width > text.size()) {
    out.append(width - text.size(), ' ');
    out.append(text);
  } else {
    out.append(text.substr(0, width));
  }
}

}  // namespace velor::text
