#include "platform/pixel_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace velor::platform {
namespace {

// value * 100 as p + e exactly (Dekker's product: 100 has 7 significant
// bits, so the high half of the split times 100 is exact).
void ExactHundredfold(double value, double& p, double& e) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double t = kSplitter * value;
  const double high = t - (t - value);
  const double low = value - high;
  p = value * 100.0;
  e = (high * 100.0 - p) + low * 100.0;
}

// The hundredths nearest the exact value, half-way cases to the even one.
// The nearest integer to p is within half of it; only when p lies exactly
// half-way does the product's rounding error e decide the side, since p is
// a whole number of its own units in the last place and |e| is at most half
// of one.
std::int64_t RoundedHundredths(double value) {
  double p = 0.0;
  double e = 0.0;
  ExactHundredfold(value, p, e);
  const double nearest = std::nearbyint(p);
  const double fraction = p - nearest;
  auto n = static_cast<std::int64_t>(nearest);
  if (fraction == 0.5 && e > 0.0) ++n;
  if (fraction == -0.5 && e < 0.0) --n;
  return n;
}

}  // namespace

char* WritePixelNumber(char* at, double value) {
  char* const end = at + kPixelNumberRoom;
  if (!(std::fabs(value) < 1e9)) {
    return std::to_chars(at, end, value, std::chars_format::scientific, 6).ptr;
  }
  const std::int64_t n = RoundedHundredths(value);
  const std::uint64_t magnitude =
      n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
  if (n < 0) *at++ = '-';
  at = std::to_chars(at, end, magnitude / 100).ptr;
  const auto hundredths = static_cast<unsigned>(magnitude % 100);
  if (hundredths != 0) {
    *at++ = '.';
    *at++ = static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) *at++ = static_cast<char>('0' + hundredths % 10);
  }
  return at;
}

void AppendPixelNumber(std::string& out, double value) {
  char buffer[kPixelNumberRoom];
  out.append(buffer, WritePixelNumber(buffer, value));
}

}  // namespace velor::platform
