#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace velor {

// Complex numbers as the program stores them: a pair of 32-bit or of 64-bit
// reals. Arithmetic on them is spelled out where it is used, so every compiler
// produces the same digits.
struct Complex32 {
  float re = 0.0F;
  float im = 0.0F;
  friend bool operator==(const Complex32&, const Complex32&) = default;
};
struct Complex64 {
  double re = 0.0;
  double im = 0.0;
  friend bool operator==(const Complex64&, const Complex64&) = default;
};

namespace text {

// One value handed to the formatted or free-form writer. A text value refers
// to characters owned by the caller and is written whole, trailing blanks
// included. A complex value takes two real field descriptors.
using Value = std::variant<std::int8_t, std::int16_t, std::int32_t, float, double, Complex32,
                           Complex64, std::string_view>;

}  // namespace text
}  // namespace velor
