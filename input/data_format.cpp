#include "input/data_format.h"

#include <cmath>
#include <type_traits>

namespace velor {
namespace {

// 57.2958 rather than 180/pi: stored files were converted with this divisor,
// so 90 degrees comes out slightly below pi/2.
constexpr float kDegreesPerRadian = 57.2958F;

static_assert(std::is_same_v<decltype(std::pow(1.0F, 1.0F)), float>, "32-bit power");
static_assert(std::is_same_v<decltype(std::cos(1.0F)), float>, "32-bit cosine");

Complex32 FromPolar(float magnitude, float degrees) {
  const float radians = degrees / kDegreesPerRadian;
  return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

}  // namespace

Complex32 ConvertDataPair(const FixedText<3>& format, float first, float second) {
  if (format == "MA ") return FromPolar(first, second);
  if (format == "DB ") {
    const float magnitude = std::pow(10.0F, first / 20.0F);
    return FromPolar(magnitude, second);
  }
  return {first, second};
}

std::complex<double> ConvertDataPairInDouble(const FixedText<3>& format, double first,
                                             double second) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  // Spelled out: a magnitude column may hold a negative number.
  const auto polar = [](double magnitude, double degrees) {
    const double radians = degrees * kRadiansPerDegree;
    return std::complex<double>(magnitude * std::cos(radians), magnitude * std::sin(radians));
  };
  if (format == "MA ") return polar(first, second);
  if (format == "DB ") return polar(std::pow(10.0, first / 20.0), second);
  return {first, second};
}

}  // namespace velor
