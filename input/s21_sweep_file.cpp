#include "input/s21_sweep_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

namespace velor {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::optional<double> Number(const std::string& word) {
  double value = 0.0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

enum class Form { kRealImaginary, kMagnitudeAngle, kDecibelAngle };

std::complex<double> Complex(Form form, double first, double second) {
  const double degrees = second * std::numbers::pi / 180.0;
  switch (form) {
    case Form::kRealImaginary:
      return {first, second};
    case Form::kMagnitudeAngle:
      return std::polar(first, degrees);
    case Form::kDecibelAngle:
      return std::polar(std::pow(10.0, first / 20.0), degrees);
  }
  return {};
}

}  // namespace

std::variant<S21SweepData, std::string> ReadS21Sweep(const std::string& path, bool use_s12) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  const std::string lower = Lower(path);
  const bool touchstone = lower.size() >= 4 && lower.ends_with(".s2p");
  S21SweepData sweep;
  double unit = 1.0;
  Form form = Form::kMagnitudeAngle;  // the Touchstone default
  if (touchstone) sweep.frequency_unit = "Hz";
  if (touchstone) unit = 1e9;  // GHz unless the option line says
  const std::size_t per_point = touchstone ? 9 : 3;
  std::vector<double> numbers;
  std::vector<int> number_lines;
  std::string line;
  int line_number = 0;
  auto where = [&](int at) { return path + ", line " + std::to_string(at) + ": "; };
  while (std::getline(in, line)) {
    ++line_number;
    if (const std::size_t bang = line.find('!'); bang != std::string::npos) line.erase(bang);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "#") {
      if (!touchstone) return where(line_number) + "an option line in a file of f Re Im lines";
      while (words >> word) {
        const std::string w = Lower(word);
        if (w == "hz")
          unit = 1.0;
        else if (w == "khz")
          unit = 1e3;
        else if (w == "mhz")
          unit = 1e6;
        else if (w == "ghz")
          unit = 1e9;
        else if (w == "ri")
          form = Form::kRealImaginary;
        else if (w == "ma")
          form = Form::kMagnitudeAngle;
        else if (w == "db")
          form = Form::kDecibelAngle;
        else if (w == "r")
          words >> word;  // the reference resistance
        else if (w != "s")
          return where(line_number) + "'" + word + "' in the option line";
      }
      continue;
    }
    do {
      const std::optional<double> value = Number(word);
      if (!value) return where(line_number) + "'" + word + "' is not a number";
      numbers.push_back(*value);
      number_lines.push_back(line_number);
    } while (words >> word);
    if (!touchstone && numbers.size() % per_point != 0) {
      return where(line_number) + "a line of f Re Im needs three numbers";
    }
  }
  if (numbers.size() % per_point != 0) {
    return where(number_lines.back()) + "the last point is incomplete";
  }
  // A two-port point: f, S11, S21, S12, S22 as pairs.
  const std::size_t pair = touchstone ? (use_s12 ? 5 : 3) : 1;
  for (std::size_t k = 0; k < numbers.size(); k += per_point) {
    const double f = numbers[k] * unit;
    if (!sweep.f.empty() && !(f > sweep.f.back())) {
      return where(number_lines[k]) + "the frequencies must rise";
    }
    sweep.f.push_back(f);
    sweep.s21.push_back(Complex(touchstone ? form : Form::kRealImaginary, numbers[k + pair],
                                numbers[k + pair + 1]));
  }
  if (sweep.f.empty()) return path + ": no data points";
  return sweep;
}

}  // namespace velor
