/*
 * Refuses measurements the analyses cannot take, with messages that name the argument, the port
 * and the offending value. CheckMeasurement runs its tests in a fixed order and throws at the
 * first that fails, so a caller learns of one fault at a time. The templates below it serve real
 * and complex vectors alike. Rules that depend on the resonator's kind, such as the number of
 * ports, are left to its callers.
 */
#include "api/measurement_checks.h"

#include <cmath>
#include <complex>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace velor::api {
namespace {

// The first point whose number is not finite, from 1; 0 when all are.
template <typename T>
std::size_t FirstNotFinite(const std::vector<T>& numbers, T& found) {
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if constexpr (std::is_floating_point_v<T>) {
      if (std::isfinite(numbers[i])) continue;
    } else {
      // A complex number passes only when both parts are finite, so (1, nan) is reported.
      if (std::isfinite(numbers[i].real()) && std::isfinite(numbers[i].imag())) continue;
    }
    found = numbers[i];
    // Counting from 1 leaves 0 free to mean none: a NaN at index 4 gives point 5.
    return i + 1;
  }
  return 0;
}

template <typename T>
std::string NumberOf(const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    return MessageNumber(value);
  } else {
    return "(" + MessageNumber(value.real()) + ", " + MessageNumber(value.imag()) + ")";
  }
}

template <typename T>
void CheckFinite(const std::vector<T>& numbers, std::string_view argument, std::string_view port) {
  T found{};
  if (const std::size_t point = FirstNotFinite(numbers, found); point != 0) {
    throw std::invalid_argument(ArgumentName(argument, port) + " must be finite numbers, not " +
                                NumberOf(found) + " (point " + std::to_string(point) + ")");
  }
}

}  // namespace

std::string ArgumentName(std::string_view argument, std::string_view port) {
  std::string name(argument);
  if (!port.empty()) name += " of " + std::string(port);
  return name;
}

std::string MessageNumber(double value) {
  // A stream's default of six significant digits applies: 1234567 shows as 1.23457e+06.
  std::ostringstream text;
  text << value;
  return text.str();
}

void CheckMeasurement(const Measurement& m, std::string_view name) {
  // Comes first because later code walks the frequencies and reads values at the same index.
  if (m.frequencies.size() != m.values.size()) {
    throw std::invalid_argument(ArgumentName("frequencies and values", name) +
                                " must be of one length (an entry per point), not " +
                                std::to_string(m.frequencies.size()) + " and " +
                                std::to_string(m.values.size()));
  }
  if (!m.full_values.empty() && m.full_values.size() != m.values.size()) {
    throw std::invalid_argument(
        ArgumentName("full_values", name) + " must be empty or of the length of values (" +
        std::to_string(m.values.size()) + "), not " + std::to_string(m.full_values.size()));
  }
  // The lengths of values and full_values are already tied to this one, so a single limit covers
  // all three.
  if (m.frequencies.size() > static_cast<std::size_t>(MaxPoints())) {
    throw std::invalid_argument(
        ArgumentName("frequencies", name) + " hold " + std::to_string(m.frequencies.size()) +
        " points; the analysis holds at most " + std::to_string(MaxPoints()));
  }
  CheckFinite(m.frequencies, "frequencies", name);
  CheckFinite(m.values, "values", name);
  CheckFinite(m.full_values, "full_values", name);
  // An enum class can hold a number cast from outside its enumerators, so the kind is tested and
  // not assumed.
  if (m.kind != ValueKind::kReflection && m.kind != ValueKind::kImpedance &&
      m.kind != ValueKind::kS21) {
    throw std::invalid_argument(ArgumentName("kind", name) +
                                " must be ValueKind::kReflection, kImpedance or kS21, not " +
                                std::to_string(static_cast<int>(m.kind)));
  }
  CheckReferenceImpedance(m.reference_impedance);
  // The message quotes at most 20 characters of the unit, with dots after a longer one.
  if (m.frequency_unit.size() > 3) {
    throw std::invalid_argument(ArgumentName("frequency_unit", name) +
                                " holds at most 3 characters (a label such as GHZ), not '" +
                                m.frequency_unit.substr(0, 20) +
                                (m.frequency_unit.size() > 20 ? "...'" : "'"));
  }
}

}  // namespace velor::api
