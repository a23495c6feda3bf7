#pragma once

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velor {

// How the two value columns of a sweep file hold a complex value.
enum class PairForm {
  kRealImaginary,
  kMagnitudeDegrees,  // linear magnitude, angle in degrees (Touchstone MA)
  kDecibelDegrees,    // magnitude in dB, angle in degrees (Touchstone DB)
  kMagnitudeRadians,
  kDecibelRadians,
};

// The complex value of a pair in its form.
std::complex<double> PairValue(PairForm form, double first, double second);

// "f, Re, Im", "f, dB, degrees", ...: how the report names a form.
std::string_view PairFormText(PairForm form);

// Whether a line is a heading of columns rather than data: its first word is
// not a number.
bool IsColumnHeading(std::string_view line);

// The form a heading of columns names ("freq mag phase", "f Re(S21)
// Im(S21)", "Frequency (Hz), S21 (dB), Phase (rad)"), with the values'
// columns beside it to settle what the heading leaves open: a magnitude with
// a negative value is in dB, an angle beyond 2 pi in size is in degrees. The
// refusal, when neither the heading nor the values say, names what is open.
std::variant<PairForm, std::string> FormOfHeading(std::string_view heading,
                                                  std::span<const double> first,
                                                  std::span<const double> second);

}  // namespace velor
