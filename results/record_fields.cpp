#include "results/record_fields.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velor::results {
namespace {

constexpr std::array<std::string_view, 23> kNames = {"record",   "data_set",
                                                     "port",     "file",
                                                     "points",   "frequency_unit",
                                                     "FL",       "QL",
                                                     "DQL",      "Q0",
                                                     "DQ0",      "K",
                                                     "DK",       "KS",
                                                     "coupling", "detuned_magnitude",
                                                     "K1",       "DK1",
                                                     "K2",       "DK2",
                                                     "warnings", "fit_failure",
                                                     "plot"};

FieldValue Result(float value, bool fitted) {
  if (!fitted) return NoValue{};
  return Number{value};
}

}  // namespace

std::span<const std::string_view> FieldNames() { return kNames; }

std::vector<Field> FieldsOf(const PortRecord& r) {
  const bool fitted = r.fit_failure.empty();
  return {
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

std::string NumberText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::array<char, 32> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value));
  return std::string(buffer.data(), end);
}

}  // namespace velor::results
