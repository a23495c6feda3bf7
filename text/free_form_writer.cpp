// The free-form layout: each value in a field chosen by its kind.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "text/free_form.h"

namespace velor::text {
namespace {

constexpr std::size_t kLineLimit = 79;
constexpr int kRealWidth = 15;
// The fixed form sits in the first 11 columns of the real field.
constexpr int kFixedWidth = 11;

void RightJustify(std::string& out, int w, std::string_view text) {
  if (static_cast<int>(text.size()) < w) out.append(w - text.size(), ' ');
  out.append(text);
}

// The 15-column general form of a 32-bit real with 7 significant digits:
// fixed form for rounded magnitudes from 0.1 below 10 000 000 ("   2.500000    "),
// else d.dddddddE+dd with eight digits of the stored value ("  5.0000001E-02").
void AppendReal(std::string& out, float value) {
  if (!std::isfinite(value)) {
    RightJustify(out, kRealWidth,
                 std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"));
    return;
  }
  const float magnitude = std::fabs(value);
  char field[32];
  char* p = field;
  if (value < 0) *p++ = '-';
  if (magnitude != 0) {
    // Seven significant digits, "d.dddddde+XX", decide the form.
    char digits[32];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::scientific, 6);
    int exponent = 0;
    const char* exponent_text = digits + 9;  // after "d.dddddde"
    if (*exponent_text == '+') ++exponent_text;
    std::from_chars(exponent_text, result.ptr, exponent);
    if (exponent >= -1 && exponent <= 6) {
      const char seven[7] = {digits[0], digits[2], digits[3], digits[4],
                             digits[5], digits[6], digits[7]};
      if (exponent == -1) {
        *p++ = '0';
        *p++ = '.';
        p = std::copy_n(seven, 7, p);
      } else {
        p = std::copy_n(seven, exponent + 1, p);
        *p++ = '.';
        p = std::copy_n(seven + exponent + 1, 6 - exponent, p);
      }
      RightJustify(out, kFixedWidth, {field, static_cast<std::size_t>(p - field)});
      out.append(kRealWidth - kFixedWidth, ' ');
      return;
    }
  } else {
    p = field;  // zero is 0.0000000E+00, without a sign
  }
  const auto result =
      std::to_chars(p, field + sizeof field, magnitude, std::chars_format::scientific, 7);
  std::replace(p, result.ptr, 'e', 'E');
  RightJustify(out, kRealWidth, {field, static_cast<std::size_t>(result.ptr - field)});
}

// Builds free-form lines and hands them to the destination.
class FreeFormLine {
 public:
  explicit FreeFormLine(LineSink& destination) : destination_(destination) {}

  void AddText(std::string_view text) {
    // Does not fit into a line that already holds something: a new line.
    if (!line_.empty() && line_.size() + text.size() > kLineLimit) End();
    for (;;) {
      if (line_.empty()) line_.push_back(' ');
      const std::size_t room = kLineLimit - line_.size();
      if (text.size() <= room) {
        line_.append(text);
        return;
      }
      // Too long for a line of its own: fill this one, continue on the next.
      line_.append(text.substr(0, room));
      text.remove_prefix(room);
      End();
    }
  }

  // A numeric field has its own leading blanks.
  void AddField(std::string_view field) {
    if (!line_.empty() && line_.size() + field.size() > kLineLimit) End();
    line_.append(field);
  }

  void Finish() {
    if (line_.empty()) line_.push_back(' ');
    End();
  }

 private:
  void End() {
    destination_.WriteLine(line_);
    line_.clear();
  }

  LineSink& destination_;
  std::string line_;
};

}  // namespace

void WriteFreeForm(LineSink& destination, std::span<const Value> values) {
  FreeFormLine line(destination);
  std::string field;
  for (const Value& value : values) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          field.clear();
          if constexpr (std::is_same_v<T, std::string_view>) {
            line.AddText(v);
            return;
          } else if constexpr (std::is_same_v<T, float>) {
            AppendReal(field, v);
          } else if constexpr (std::is_integral_v<T>) {
            // 12 columns for a 32-bit integer, 7 for a 16-bit one, 5 for an 8-bit one.
            const int width = sizeof(T) == 4 ? 12 : sizeof(T) == 2 ? 7 : 5;
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof digits, v);
            RightJustify(field, width, {digits, static_cast<std::size_t>(result.ptr - digits)});
          } else {
            throw std::invalid_argument(
                "the free-form writer takes text, integers and 32-bit reals");
          }
          line.AddField(field);
        },
        value);
  }
  line.Finish();
}

}  // namespace velor::text
