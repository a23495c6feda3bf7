#include "results/record_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace velor::results {
namespace {

using Port = const PortRecord&;
using Averages = const AveragesRecord&;
using enum Presence;

constexpr bool kPlaces = true;

// A field's value, as the record holds it.
FieldValue Value(int value) { return value; }
FieldValue Value(float value) { return Number{value}; }
FieldValue Value(std::string_view text) { return std::string(text); }
FieldValue Value(const std::vector<std::string>& texts) { return texts; }

// A result: the reading's own in full precision when a reading beyond the
// classic fit gave it, otherwise the classic value.
FieldValue Result(Port r, float classic, double reading) {
  return Number{r.reading.used ? reading : static_cast<double>(classic)};
}

// An average: the readings' own in full precision when both ports were
// read with one, otherwise the classic value.
FieldValue Result(Averages r, float classic, double reading) {
  return Number{r.reading.used ? reading : static_cast<double>(classic)};
}

// A value of the reading beyond the classic fit, when the reading gave it.
FieldValue Given(Port r, bool given, double value) {
  if (!r.reading.used || !given) return NoValue{};
  return Number{value};
}
FieldValue Given(Port r, bool given, int value) {
  if (!r.reading.used || !given) return NoValue{};
  return value;
}

// The one list of the records' fields: the CSV columns in this order, the
// JSON objects' keys, the attributes of Python's results objects and the
// columns of the desktop's results table.
// clang-format off
constexpr RecordField kFields[] = {
    // name, heading, presence,
    //   how a port's record gives it, how the averages give it
    {"record", "", kAlways,
     {[](Port) { return Value("port"); }, kPlaces},
     {[](Averages) { return Value("averages"); }, kPlaces}},
    {"data_set", "Set", kAlways,
     {[](Port r) { return Value(r.data_set); }, kPlaces},
     {[](Averages r) { return Value(r.data_set); }, kPlaces}},
    {"port", "Port", kAlways, {[](Port r) { return Value(r.port); }}, {}},
    {"file", "File", kAlways,
     {[](Port r) { return Value(r.file); }},
     {[](Averages r) { return Value(r.file); }, kPlaces}},
    {"points", "N", kAlways, {[](Port r) { return Value(r.points); }}, {}},
    {"frequency_unit", "", kAlways, {[](Port r) { return Value(r.frequency_unit); }}, {}},
    {"FL", "FL", kFitted, {[](Port r) { return Result(r, r.result.FL, r.reading.FL); }}, {}},
    {"QL", "QL", kFitted,
     {[](Port r) { return Result(r, r.result.QL, r.reading.QL); }}, {[](Averages r) { return Result(r, r.QL, r.reading.QL); }}},
    {"DQL", "DQL", kFitted,
     {[](Port r) { return Value(r.result.DQL); }}, {[](Averages r) { return Result(r, r.DQL, r.reading.DQL); }}},
    {"Q0", "Q0", kFitted,
     {[](Port r) { return Result(r, r.result.Q0, r.reading.Q0); }}, {[](Averages r) { return Result(r, r.Q0, r.reading.Q0); }}},
    {"DQ0", "DQ0", kFitted,
     {[](Port r) { return Value(r.result.DQ0); }}, {[](Averages r) { return Result(r, r.DQ0, r.reading.DQ0); }}},
    {"K", "K", kFitted, {[](Port r) { return Result(r, r.result.K, r.reading.K); }}, {}},
    {"DK", "DK", kFitted, {[](Port r) { return Value(r.result.DK); }}, {}},
    {"KS", "KS", kFitted, {[](Port r) { return Result(r, r.result.KS, r.reading.KS); }}, {}},
    {"coupling", "Coupling", kFitted,
     {[](Port r) { return Value(r.lossy ? "lossy" : "lossless"); }}, {}},
    {"detuned_magnitude", "", kFitted, {[](Port r) { return Value(r.detuned_magnitude); }}, {}},
    // The combined couplings of the averages, shown with K and DK.
    {"K1", "K", kFitted, {}, {[](Averages r) { return Result(r, r.K1, r.reading.K1); }}},
    {"DK1", "DK", kFitted, {}, {[](Averages r) { return Result(r, r.DK1, r.reading.DK1); }}},
    {"K2", "K", kFitted, {}, {[](Averages r) { return Result(r, r.K2, r.reading.K2); }}},
    {"DK2", "DK", kFitted, {}, {[](Averages r) { return Result(r, r.DK2, r.reading.DK2); }}},
    {"warnings", "Warnings", kAlways,
     {[](Port r) { return Value(r.warnings); }}, {[](Averages r) { return Value(r.warnings); }}},
    {"fit_failure", "Warnings", kFailed, {[](Port r) { return Value(r.fit_failure); }}, {}},
    {"plot", "", kAlways, {[](Port r) { return Value(r.plot_number); }, kPlaces}, {}},
    // The readings beyond the classic fit; the phase slope in degrees per
    // unit of the file's frequency.
    {"reading", "", kGiven,
     {[](Port r) { return r.reading.used ? Value(r.reading.description) : NoValue{}; }}, {}},
    {"band_width", "", kGiven,
     {[](Port r) { return Given(r, r.reading.band, r.reading.band_width); }}, {}},
    {"band_points", "", kGiven,
     {[](Port r) { return Given(r, r.reading.band, r.reading.band_points); }}, {}},
    {"line_loss_db", "", kGiven,
     {[](Port r) { return Given(r, r.reading.line_loss, r.reading.line_loss_db); }}, {}},
    {"line_phase_slope", "", kGiven,
     {[](Port r) {
       return Given(r, r.reading.line_length, r.reading.phase_slope * 180.0 / std::numbers::pi);
     }}, {}},
    {"sigma_FL", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_FL); }}, {}},
    {"sigma_QL", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_QL); }}, {}},
    {"sigma_Q0", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_Q0); }}, {}},
    {"sigma_K", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_K); }}, {}},
};
// clang-format on

// The value after the field's presence; nothing for a field left out.
std::optional<FieldValue> Present(Presence presence, FieldValue value, bool fitted) {
  switch (presence) {
    case kAlways:
      break;
    case kFitted:
      if (!fitted) return NoValue{};
      break;
    case kFailed:
      if (fitted) return NoValue{};
      break;
    case kGiven:
      if (std::holds_alternative<NoValue>(value)) return std::nullopt;
      break;
  }
  return value;
}

template <typename Record>
std::vector<Field> FieldsOfRecord(const Record& record) {
  std::vector<Field> fields;
  for (const RecordField& field : kFields) {
    if (std::optional<FieldValue> value = ValueOf(field, record)) {
      fields.push_back({field.name, std::move(*value)});
    }
  }
  return fields;
}

}  // namespace

std::span<const RecordField> RecordFields() { return kFields; }

std::optional<FieldValue> ValueOf(const RecordField& field, const PortRecord& record) {
  if (field.port.value == nullptr) return std::nullopt;
  return Present(field.presence, field.port.value(record), record.fit_failure.empty());
}

// The averages are formed only of ports that were fitted.
std::optional<FieldValue> ValueOf(const RecordField& field, const AveragesRecord& record) {
  if (field.averages.value == nullptr) return std::nullopt;
  return Present(field.presence, field.averages.value(record), true);
}

std::vector<Field> FieldsOf(const PortRecord& record) { return FieldsOfRecord(record); }
std::vector<Field> FieldsOf(const AveragesRecord& record) { return FieldsOfRecord(record); }

std::string NumberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), end);
}

}  // namespace velor::results
