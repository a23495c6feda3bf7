/*
 * Turns a pair of numbers into a complex value along two separate paths. ConvertDataPair works in
 * 32-bit with the rounded divisor, PairValue in double with the exact degree; ReadDataLines runs
 * both on the same digits and stores both results.
 */
#include "input/data_format.h"

#include <cmath>
#include <numbers>
#include <type_traits>

namespace velor {
namespace {

// 57.2958 rather than 180/pi: stored files were converted with this divisor,
// so 90 degrees comes out slightly below pi/2.
constexpr float kDegreesPerRadian = 57.2958F;

// Should a double overload be chosen here, the results would round differently from those in
// stored files, so the build stops instead.
static_assert(std::is_same_v<decltype(std::pow(1.0F, 1.0F)), float>, "32-bit power");
static_assert(std::is_same_v<decltype(std::cos(1.0F)), float>, "32-bit cosine");

Complex32 FromPolar(float magnitude, float degrees) {
  const float radians = degrees / kDegreesPerRadian;
  return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

// Spelled out rather than std::polar: a magnitude column may hold a negative
// number.
std::complex<double> Polar(double magnitude, double radians) {
  return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

}  // namespace

Complex32 ConvertDataPair(const FixedText<3>& format, float first, float second) {
  if (format == "MA ") return FromPolar(first, second);
  if (format == "DB ") {
    // The level is 20 times the decimal logarithm of the magnitude: -20 dB gives 10^-1 = 0.1.
    const float magnitude = std::pow(10.0F, first / 20.0F);
    return FromPolar(magnitude, second);
  }
  return {first, second};
}

// The words tested here must stay the same as in ConvertDataPair, or the single and double values
// of one point would be read in different forms.
PairForm FormOfFormatWord(const FixedText<3>& format) {
  if (format == "MA ") return PairForm::kMagnitudeDegrees;
  if (format == "DB ") return PairForm::kDecibelDegrees;
  return PairForm::kRealImaginary;
}

std::complex<double> PairValue(PairForm form, double first, double second) {
  constexpr double kDegree = std::numbers::pi / 180.0;
  switch (form) {
    case PairForm::kRealImaginary:
      return {first, second};
    case PairForm::kMagnitudeDegrees:
      return Polar(first, second * kDegree);
    case PairForm::kDecibelDegrees:
      return Polar(std::pow(10.0, first / 20.0), second * kDegree);
    case PairForm::kMagnitudeRadians:
      return Polar(first, second);
    case PairForm::kDecibelRadians:
      return Polar(std::pow(10.0, first / 20.0), second);
  }
  // Reached only if `form` holds no named enumerator; without a default label, compilers can warn
  // when a new form has no case.
  return {};
}

std::string_view PairFormText(PairForm form) {
  switch (form) {
    case PairForm::kRealImaginary:
      return "f, Re, Im";
    case PairForm::kMagnitudeDegrees:
      return "f, magnitude, degrees";
    case PairForm::kDecibelDegrees:
      return "f, dB, degrees";
    case PairForm::kMagnitudeRadians:
      return "f, magnitude, radians";
    case PairForm::kDecibelRadians:
      return "f, dB, radians";
  }
  return {};
}

}  // namespace velor
