/*
 * Writes numbers for the table without rounding them or making up digits. TableNumber takes the
 * shortest text that reads back to the value, adds the unit's power to its decimal exponent and
 * moves the point within the text, so no multiplication touches the value.
 */
#include "desktop/table_numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "results/record_fields.h"

namespace velor::qt {
namespace {

// The shortest scientific text that reads back to the value: of the 32-bit
// value when it holds the value exactly, else of the 64-bit one.
std::string Scientific(double value) {
  std::array<char, 48> buffer{};
  // A double widened from the float 0.1 passes this test and prints as 1e-01 instead of its long
  // 64-bit digits. The double 0.1 is not exactly a float and is printed from its own 64 bits.
  const auto as_float = static_cast<float>(value);
  const bool exact_float = static_cast<double>(as_float) == value;
  const auto [end, error] = exact_float
                                ? std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                as_float, std::chars_format::scientific)
                                : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                std::chars_format::scientific);
  return error == std::errc{} ? std::string(buffer.data(), end) : std::string();
}

// "-1.2345e+03" as a plain number, its exponent raised by `power`.
QString Plain(const std::string& scientific, int power) {
  const std::size_t e = scientific.find('e');
  if (e == std::string::npos) return QString::fromStdString(scientific);
  std::string mantissa = scientific.substr(0, e);
  const int exponent = std::stoi(scientific.substr(e + 1)) + power;
  const bool negative = !mantissa.empty() && mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits += c;
  }
  // The point goes after digit exponent + 1.
  std::string text;
  // For the digits 12345, exponent 3 puts the point at 4 and gives 1234.5, exponent -2 gives
  // 0.012345, and exponent 6 gives 1234500.
  const int point = exponent + 1;
  if (point <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  return QString::fromStdString((negative ? "-" : "") + text);
}

}  // namespace

std::optional<int> HertzPower(const QString& unit) {
  const QString word = unit.trimmed().toUpper();
  if (word == QStringLiteral("HZ")) return 0;
  if (word == QStringLiteral("KHZ")) return 3;
  if (word == QStringLiteral("MHZ")) return 6;
  if (word == QStringLiteral("GHZ")) return 9;
  return std::nullopt;
}

QString TableNumber(double value) { return TableNumber(value, 0); }

QString TableNumber(double value, int power) {
  if (!std::isfinite(value)) return QString::fromStdString(results::NumberText(value));
  // Handled apart because shifting would pad the digit: zero at power 3 would come out as 0000.
  // Negative zero also shows as 0.
  if (value == 0) return QStringLiteral("0");
  // Very small and very large values keep their exponent.
  const std::string scientific = Scientific(value);
  const std::size_t e = scientific.find('e');
  // The limits apply to the shifted exponent: 2.5e+14 at power 3 has exponent 17 and is written as
  // 2.5e17.
  const int exponent = e == std::string::npos ? 0 : std::stoi(scientific.substr(e + 1)) + power;
  if (exponent < -6 || exponent > 15) {
    const std::string mantissa = scientific.substr(0, e);
    return QString::fromStdString(mantissa + "e" + std::to_string(exponent));
  }
  return Plain(scientific, power);
}

}  // namespace velor::qt
