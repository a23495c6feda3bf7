#include "results/record_fields.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velor::results {
namespace {

constexpr std::array<std::string_view, 32> kNames = {
    "record", "data_set", "port", "file", "points", "frequency_unit", "FL", "QL", "DQL", "Q0",
    "DQ0", "K", "DK", "KS", "coupling", "detuned_magnitude", "K1", "DK1", "K2", "DK2", "warnings",
    "fit_failure", "plot",
    // readings beyond the classic fit
    "reading", "band_width", "band_points", "line_loss_db", "line_phase_slope", "sigma_FL",
    "sigma_QL", "sigma_Q0", "sigma_K"};

FieldValue Result(float value, bool fitted) {
  if (!fitted) return NoValue{};
  return Number{value};
}

// The fields of the reading beyond the classic fit, those it gave; none
// when the classic reading was used.
std::vector<Field> ReadingFields(const PortRecord& r) {
  if (r.reading.empty()) return {};
  auto value = [](const auto& v) {
    return v ? FieldValue(Number{static_cast<double>(*v)}) : NoValue{};
  };
  std::vector<Field> fields = {
      {"reading", r.reading},
      {"band_width", value(r.band_width)},
      {"band_points", r.band_points ? FieldValue(*r.band_points) : NoValue{}},
      {"line_loss_db", value(r.line_loss_db)},
      {"line_phase_slope", value(r.line_phase_slope)},
      {"sigma_FL", value(r.sigma_FL)},
      {"sigma_QL", value(r.sigma_QL)},
      {"sigma_Q0", value(r.sigma_Q0)},
      {"sigma_K", value(r.sigma_K)},
  };
  std::erase_if(fields, [](const Field& f) { return std::holds_alternative<NoValue>(f.value); });
  return fields;
}

}  // namespace

std::span<const std::string_view> FieldNames() { return kNames; }

std::vector<Field> FieldsOf(const PortRecord& r) {
  const bool fitted = r.fit_failure.empty();
  std::vector<Field> fields = {
      {"record", std::string("port")},
      {"data_set", r.data_set},
      {"port", r.port},
      {"file", r.file},
      {"points", r.points},
      {"frequency_unit", r.frequency_unit},
      {"FL", Result(r.FL, fitted)},
      {"QL", Result(r.QL, fitted)},
      {"DQL", Result(r.DQL, fitted)},
      {"Q0", Result(r.Q0, fitted)},
      {"DQ0", Result(r.DQ0, fitted)},
      {"K", Result(r.K, fitted)},
      {"DK", Result(r.DK, fitted)},
      {"KS", Result(r.KS, fitted)},
      {"coupling", fitted ? FieldValue(std::string(r.lossy ? "lossy" : "lossless")) : NoValue{}},
      {"detuned_magnitude", Result(r.detuned_magnitude, fitted)},
      {"warnings", r.warnings},
      {"fit_failure", fitted ? FieldValue(NoValue{}) : FieldValue(r.fit_failure)},
      {"plot", r.plot_number},
  };
  const std::vector<Field> reading = ReadingFields(r);
  fields.insert(fields.end(), reading.begin(), reading.end());
  return fields;
}

std::vector<Field> FieldsOf(const AveragesRecord& r) {
  return {
      {"record", std::string("averages")},
      {"data_set", r.data_set},
      {"file", r.file},
      {"QL", Number{r.QL}},
      {"DQL", Number{r.DQL}},
      {"Q0", Number{r.Q0}},
      {"DQ0", Number{r.DQ0}},
      {"K1", Number{r.K1}},
      {"DK1", Number{r.DK1}},
      {"K2", Number{r.K2}},
      {"DK2", Number{r.DK2}},
      {"warnings", r.warnings},
  };
}

std::string NumberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), end);
}

}  // namespace velor::results
