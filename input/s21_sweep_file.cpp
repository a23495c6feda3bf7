#include "input/s21_sweep_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "input/column_heading.h"
#include "input/measurement_file.h"
#include "input/option_line.h"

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

std::optional<PairForm> TouchstoneForm(std::string_view word) {
  const std::string w = Lower(std::string(word));
  if (w == "ri") return PairForm::kRealImaginary;
  if (w == "ma") return PairForm::kMagnitudeDegrees;
  if (w == "db") return PairForm::kDecibelDegrees;
  return std::nullopt;
}

// Everything the lines of a file gave, before the points are made.
struct Lines {
  std::vector<double> numbers;
  std::vector<std::int64_t> number_lines;
  std::optional<PairForm> form;  // from an option line
  double unit = 1.0;             // a Touchstone file's frequency multiplier
  std::string unit_label;        // a plain file's option-line unit word
  std::string heading;           // a plain file's heading of columns
  std::int64_t heading_line = 0;
};

// A Touchstone two-port option line: "# [unit] [S] [RI|MA|DB] [R n]".
std::optional<std::string> TakeTouchstoneOptions(std::istringstream& words, Lines& lines) {
  std::string word;
  while (words >> word) {
    const std::string w = Lower(word);
    if (w == "hz") {
      lines.unit = 1.0;
    } else if (w == "khz") {
      lines.unit = 1e3;
    } else if (w == "mhz") {
      lines.unit = 1e6;
    } else if (w == "ghz") {
      lines.unit = 1e9;
    } else if (const auto form = TouchstoneForm(w)) {
      lines.form = form;
    } else if (w == "r") {
      words >> word;  // the reference resistance
    } else if (w != "s") {
      return "'" + word + "' in the option line";
    }
  }
  return std::nullopt;
}

// A one-port file's option line, read as the reflection reader reads it: the
// frequency unit is a label, the data format holds for the values.
std::optional<std::string> TakePlainOptionLine(std::string_view line, Lines& lines) {
  const OptionLineScan scan = ScanOptionLine(line);
  if (scan.words[2].trimmed() != "S" && scan.words[2].trimmed() != "s") {
    return "the option line does not give S-parameters";
  }
  const std::string_view format = scan.words[3].trimmed();
  if (!format.empty()) {
    lines.form = TouchstoneForm(format);
    if (!lines.form) return "'" + std::string(format) + "' in the option line";
  }
  lines.unit_label = std::string(scan.words[1].trimmed());
  return std::nullopt;
}

std::string Where(const std::string& path, std::int64_t line) {
  return path + ", line " + std::to_string(line) + ": ";
}

}  // namespace

namespace {
std::variant<S21SweepData, std::string> ReadSweepText(const std::string& path, bool use_s12) {
  const Outcome<std::string> text = ReadMeasurementFileText(path);
  if (!text) {
    const Refusal& refusal = text.refusal();
    return refusal.line > 0 ? Where(path, refusal.line) + refusal.reason
                            : path + ": " + refusal.reason;
  }
  const std::string lower = Lower(path);
  const bool touchstone = lower.size() >= 4 && lower.ends_with(".s2p");
  Lines lines;
  if (touchstone) {
    lines.unit = 1e9;  // GHz unless the option line says
    lines.form = PairForm::kMagnitudeDegrees;
  }
  const std::size_t per_point = touchstone ? 9 : 3;
  TextLines source(*text);
  std::string line;
  bool data_begun = false;
  while (source.ReadLine(line)) {
    const std::int64_t at = source.number();
    if (!data_begun && !line.empty() && line.front() == '"') continue;
    if (const std::size_t bang = line.find('!'); bang != std::string::npos) line.erase(bang);
    // Commas separate numbers as blanks do, as in a one-port file.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word.front() == '#') {
      if (data_begun) return Where(path, at) + "an option line after the data";
      const std::string options = line.substr(line.find('#'));
      std::istringstream option_words(options.substr(1));
      const std::optional<std::string> refused = touchstone
                                                     ? TakeTouchstoneOptions(option_words, lines)
                                                     : TakePlainOptionLine(options, lines);
      if (refused) return Where(path, at) + *refused;
      continue;
    }
    if (!touchstone && !data_begun && lines.heading.empty() && IsColumnHeading(line)) {
      lines.heading = line;
      lines.heading_line = at;
      continue;
    }
    data_begun = true;
    do {
      const std::optional<double> value = Number(word);
      if (!value) return Where(path, at) + "'" + word + "' is not a number";
      lines.numbers.push_back(*value);
      lines.number_lines.push_back(at);
    } while (words >> word);
    if (!touchstone && lines.numbers.size() % per_point != 0) {
      return Where(path, at) + "a line of f Re Im needs three numbers";
    }
  }
  if (lines.numbers.size() % per_point != 0) {
    return Where(path, lines.number_lines.back()) + "the last point is incomplete";
  }
  S21SweepData sweep;
  sweep.frequency_unit = touchstone ? "Hz" : lines.unit_label;
  PairForm form = lines.form.value_or(PairForm::kRealImaginary);
  if (!lines.form && !lines.heading.empty()) {
    std::vector<double> first;
    std::vector<double> second;
    for (std::size_t k = 0; k < lines.numbers.size(); k += per_point) {
      first.push_back(lines.numbers[k + 1]);
      second.push_back(lines.numbers[k + 2]);
    }
    const auto named = FormOfHeading(lines.heading, first, second);
    if (const auto* why = std::get_if<std::string>(&named)) {
      return Where(path, lines.heading_line) + *why +
             " (an option line before the data says it: '# HZ S DB R 50' for dB and degrees, "
             "'# HZ S MA R 50' for a linear magnitude and degrees, '# HZ S RI R 50' for Re "
             "and Im)";
    }
    form = std::get<PairForm>(named);
    sweep.reading_note =
        "columns read as " + std::string(PairFormText(form)) + " (heading '" + lines.heading + "')";
  }
  // A two-port point: f, S11, S21, S12, S22 as pairs.
  const std::size_t pair = touchstone ? (use_s12 ? 5 : 3) : 1;
  for (std::size_t k = 0; k < lines.numbers.size(); k += per_point) {
    const double f = lines.numbers[k] * lines.unit;
    if (!sweep.f.empty() && !(f > sweep.f.back())) {
      return Where(path, lines.number_lines[k]) + "the frequencies must rise";
    }
    sweep.f.push_back(f);
    sweep.s21.push_back(PairValue(form, lines.numbers[k + pair], lines.numbers[k + pair + 1]));
    if (touchstone) {
      sweep.s11.push_back(PairValue(form, lines.numbers[k + 1], lines.numbers[k + 2]));
      sweep.s22.push_back(PairValue(form, lines.numbers[k + 7], lines.numbers[k + 8]));
    }
  }
  if (sweep.f.empty()) return path + ": no data points";
  return sweep;
}

}  // namespace

Outcome<S21SweepData> ReadS21Sweep(const std::string& path, bool use_s12) {
  auto read = ReadSweepText(path, use_s12);
  if (auto* why = std::get_if<std::string>(&read)) return Refusal{0, std::move(*why)};
  return std::move(std::get<S21SweepData>(read));
}

}  // namespace velor
