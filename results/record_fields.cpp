#include "results/record_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <numbers>
#include <type_traits>

namespace velor::results {
namespace {

using Port = const PortRecord&;
using Averages = const AveragesRecord&;
using S21 = const S21Record&;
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

// A value of an S21 fit and its 1-sigma; no value when the sweep could not
// be fitted.
FieldValue Fitted(S21 r, Estimate S21Fit::*estimate) {
  if (!r.fit) return NoValue{};
  return Number{((*r.fit).*estimate).value};
}
FieldValue SigmaOf(S21 r, Estimate S21Fit::*estimate) {
  if (!r.fit) return NoValue{};
  return Number{((*r.fit).*estimate).sigma};
}
bool Transmission(S21 r) { return r.kind == ResonanceKind::kTransmission; }

// A value of the resonance's place among several; no value for a sweep's
// only resonance.
template <typename T>
FieldValue Placed(S21 r, T ResonancePlace::*member) {
  if (!r.place) return NoValue{};
  if constexpr (std::is_same_v<T, double>) {
    return Number{(*r.place).*member};
  } else {
    return (*r.place).*member;
  }
}

// The fields that only a run finding every resonance gives.
constexpr std::string_view kPlaceFields[] = {
    "resonance_number", "resonances_found", "band_low", "band_high",
    "neighbour",        "paired",           "depth"};
bool Notch(S21 r) { return r.kind == ResonanceKind::kNotch; }

// The one list of the records' fields: the CSV columns in this order, the
// JSON objects' keys, the attributes of Python's results objects and the
// columns of the desktop's results table.
// clang-format off
constexpr RecordField kFields[] = {
    // name, heading, presence,
    //   how a port's record gives it, how the averages give it, how a
    //   transmission or notch resonator's record gives it
    {"record", "", kAlways,
     {[](Port) { return Value("port"); }, kPlaces},
     {[](Averages) { return Value("averages"); }, kPlaces},
     {[](S21) { return Value("s21"); }, kPlaces}},
    {"data_set", "Set", kAlways,
     {[](Port r) { return Value(r.data_set); }, kPlaces},
     {[](Averages r) { return Value(r.data_set); }, kPlaces},
     {[](S21 r) { return Value(r.data_set); }, kPlaces}},
    {"port", "Port", kAlways, {[](Port r) { return Value(r.port); }}, {}, {}},
    {"file", "File", kAlways,
     {[](Port r) { return Value(r.file); }},
     {[](Averages r) { return Value(r.file); }, kPlaces},
     {[](S21 r) { return Value(r.file); }}},
    {"points", "N", kAlways, {[](Port r) { return Value(r.points); }}, {},
     {[](S21 r) { return Value(r.points); }}},
    {"frequency_unit", "", kAlways, {[](Port r) { return Value(r.frequency_unit); }}, {},
     {[](S21 r) { return Value(r.frequency_unit); }}},
    // The resonator's kind: "transmission" or "notch".
    {"resonance", "", kAlways, {}, {},
     {[](S21 r) { return Value(ResonanceKindName(r.kind)); }}},
    // A resonance among several of a sweep, its place in the run as the data
    // set is the file's: its number, how many were found, the band fitted,
    // the neighbour whose side cut it (0: none), 1 when the two were fitted
    // together as a pair, its depth in units of the noise.
    {"resonance_number", "", kGiven, {}, {}, {[](S21 r) { return Placed(r, &ResonancePlace::index); }, kPlaces}},
    {"resonances_found", "", kGiven, {}, {}, {[](S21 r) { return Placed(r, &ResonancePlace::count); }, kPlaces}},
    {"band_low", "", kGiven, {}, {}, {[](S21 r) { return Placed(r, &ResonancePlace::band_low); }, kPlaces}},
    {"band_high", "", kGiven, {}, {}, {[](S21 r) { return Placed(r, &ResonancePlace::band_high); }, kPlaces}},
    {"neighbour", "", kGiven, {}, {}, {[](S21 r) { return Placed(r, &ResonancePlace::neighbour); }, kPlaces}},
    {"paired", "", kGiven, {}, {}, {[](S21 r) { return r.place ? Value(r.place->paired ? 1 : 0) : NoValue{}; }, kPlaces}},
    {"depth", "", kGiven, {}, {}, {[](S21 r) { return Placed(r, &ResonancePlace::depth); }, kPlaces}},
    {"FL", "FL", kFitted, {[](Port r) { return Result(r, r.result.FL, r.reading.FL); }}, {},
     {[](S21 r) { return Fitted(r, &S21Fit::resonance); }}},
    {"QL", "QL", kFitted,
     {[](Port r) { return Result(r, r.result.QL, r.reading.QL); }}, {[](Averages r) { return Result(r, r.QL, r.reading.QL); }},
     {[](S21 r) { return Fitted(r, &S21Fit::loaded_q); }}},
    // The internal Q; the real coupling Q, 1/Re(1/Qc^); for a notch the
    // magnitude of the complex coupling Q Qc^ and its angle (radians).
    {"Qi", "", kFitted, {}, {}, {[](S21 r) { return Fitted(r, &S21Fit::internal_q); }}},
    {"Qc", "", kFitted, {}, {}, {[](S21 r) { return Fitted(r, &S21Fit::coupling_q); }}},
    {"Qc_abs", "", kFitted, {}, {},
     {[](S21 r) { return Fitted(r, &S21Fit::coupling_q_abs); }, false, Notch}},
    {"phi", "", kFitted, {}, {},
     {[](S21 r) { return Fitted(r, &S21Fit::mismatch_angle); }, false, Notch}},
    {"DQL", "DQL", kFitted,
     {[](Port r) { return Value(r.result.DQL); }}, {[](Averages r) { return Result(r, r.DQL, r.reading.DQL); }}, {}},
    {"Q0", "Q0", kFitted,
     {[](Port r) { return Result(r, r.result.Q0, r.reading.Q0); }}, {[](Averages r) { return Result(r, r.Q0, r.reading.Q0); }}, {}},
    {"DQ0", "DQ0", kFitted,
     {[](Port r) { return Value(r.result.DQ0); }}, {[](Averages r) { return Result(r, r.DQ0, r.reading.DQ0); }}, {}},
    {"K", "K", kFitted, {[](Port r) { return Result(r, r.result.K, r.reading.K); }}, {}, {}},
    {"DK", "DK", kFitted, {[](Port r) { return Value(r.result.DK); }}, {}, {}},
    {"KS", "KS", kFitted, {[](Port r) { return Result(r, r.result.KS, r.reading.KS); }}, {}, {}},
    {"coupling", "Coupling", kFitted,
     {[](Port r) { return Value(r.lossy ? "lossy" : "lossless"); }}, {}, {}},
    {"detuned_magnitude", "", kFitted, {[](Port r) { return Value(r.detuned_magnitude); }}, {}, {}},
    // The combined couplings of the averages, shown with K and DK.
    // A transmission resonator's couplings of its two ports too.
    {"K1", "K", kFitted, {}, {[](Averages r) { return Result(r, r.K1, r.reading.K1); }},
     {[](S21 r) { return Fitted(r, &S21Fit::coupling_1); }, false, Transmission}},
    {"DK1", "DK", kFitted, {}, {[](Averages r) { return Result(r, r.DK1, r.reading.DK1); }}, {}},
    {"K2", "K", kFitted, {}, {[](Averages r) { return Result(r, r.K2, r.reading.K2); }},
     {[](S21 r) { return Fitted(r, &S21Fit::coupling_2); }, false, Transmission}},
    {"DK2", "DK", kFitted, {}, {[](Averages r) { return Result(r, r.DK2, r.reading.DK2); }}, {}},
    // Where a transmission resonator's couplings came from: "S11 and S22",
    // or "equal" when they were taken as equal.
    {"couplings", "", kFitted, {}, {},
     {[](S21 r) { return r.fit ? Value(CouplingsSource(*r.fit)) : NoValue{}; }, false, Transmission}},
    // The environment: amplitude (a transmission resonator's peak |S21|),
    // phase at zero frequency (radians) and cable delay (in the reciprocal of
    // the frequency unit); the rms scatter of one coordinate about the model.
    {"amplitude", "", kFitted, {}, {}, {[](S21 r) { return Fitted(r, &S21Fit::amplitude); }}},
    {"phase", "", kFitted, {}, {}, {[](S21 r) { return Fitted(r, &S21Fit::phase); }}},
    {"delay", "", kFitted, {}, {}, {[](S21 r) { return Fitted(r, &S21Fit::delay); }}},
    {"residual", "", kFitted, {}, {},
     {[](S21 r) { return r.fit ? FieldValue{Number{r.fit->residual}} : NoValue{}; }}},
    {"warnings", "Warnings", kAlways,
     {[](Port r) { return Value(r.warnings); }}, {[](Averages r) { return Value(r.warnings); }},
     {[](S21 r) { return Value(r.warnings); }}},
    {"fit_failure", "Warnings", kFailed, {[](Port r) { return Value(r.fit_failure); }}, {},
     {[](S21 r) { return Value(r.fit_failure); }}},
    {"plot", "", kAlways, {[](Port r) { return Value(r.plot_number); }, kPlaces}, {},
     {[](S21 r) { return Value(r.plot_number); }, kPlaces}},
    // The readings beyond the classic fit; the phase slope in degrees per
    // unit of the file's frequency.
    {"reading", "", kGiven,
     {[](Port r) { return r.reading.used ? Value(r.reading.description) : NoValue{}; }}, {}, {}},
    {"band_width", "", kGiven,
     {[](Port r) { return Given(r, r.reading.band, r.reading.band_width); }}, {}, {}},
    {"band_points", "", kGiven,
     {[](Port r) { return Given(r, r.reading.band, r.reading.band_points); }}, {}, {}},
    {"line_loss_db", "", kGiven,
     {[](Port r) { return Given(r, r.reading.line_loss, r.reading.line_loss_db); }}, {}, {}},
    {"line_phase_slope", "", kGiven,
     {[](Port r) {
       return Given(r, r.reading.line_length, r.reading.phase_slope * 180.0 / std::numbers::pi);
     }}, {}, {}},
    {"sigma_FL", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_FL); }}, {},
     {[](S21 r) { return SigmaOf(r, &S21Fit::resonance); }}},
    {"sigma_QL", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_QL); }}, {},
     {[](S21 r) { return SigmaOf(r, &S21Fit::loaded_q); }}},
    {"sigma_Q0", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_Q0); }}, {}, {}},
    {"sigma_K", "", kGiven,
     {[](Port r) { return Given(r, r.reading.statistical, r.reading.sigma_K); }}, {}, {}},
    // The 1-sigma of the S21 fits' other values.
    {"sigma_Qi", "", kGiven, {}, {}, {[](S21 r) { return SigmaOf(r, &S21Fit::internal_q); }}},
    {"sigma_Qc", "", kGiven, {}, {}, {[](S21 r) { return SigmaOf(r, &S21Fit::coupling_q); }}},
    {"sigma_Qc_abs", "", kGiven, {}, {},
     {[](S21 r) { return SigmaOf(r, &S21Fit::coupling_q_abs); }, false, Notch}},
    {"sigma_phi", "", kGiven, {}, {},
     {[](S21 r) { return SigmaOf(r, &S21Fit::mismatch_angle); }, false, Notch}},
    {"sigma_K1", "", kGiven, {}, {},
     {[](S21 r) { return SigmaOf(r, &S21Fit::coupling_1); }, false, Transmission}},
    {"sigma_K2", "", kGiven, {}, {},
     {[](S21 r) { return SigmaOf(r, &S21Fit::coupling_2); }, false, Transmission}},
    {"sigma_amplitude", "", kGiven, {}, {}, {[](S21 r) { return SigmaOf(r, &S21Fit::amplitude); }}},
    {"sigma_phase", "", kGiven, {}, {}, {[](S21 r) { return SigmaOf(r, &S21Fit::phase); }}},
    {"sigma_delay", "", kGiven, {}, {}, {[](S21 r) { return SigmaOf(r, &S21Fit::delay); }}},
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

// The value of a field that the record's kind gives, after its presence.
template <typename Record>
std::optional<FieldValue> ValueIn(const RecordField& field, const FieldOf<Record>& of,
                                  const Record& record, bool fitted) {
  if (of.value == nullptr || (of.has != nullptr && !of.has(record))) return std::nullopt;
  return Present(field.presence, of.value(record), fitted);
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

std::vector<const RecordField*> ColumnsOf(RunRecords records) {
  std::vector<const RecordField*> columns;
  for (const RecordField& field : kFields) {
    const bool placed = std::find(std::begin(kPlaceFields), std::end(kPlaceFields), field.name) !=
                        std::end(kPlaceFields);
    const bool has =
        records == RunRecords::kReflection
            ? field.port.value != nullptr || field.averages.value != nullptr
            : field.s21.value != nullptr && (!placed || records == RunRecords::kResonances);
    if (has) columns.push_back(&field);
  }
  return columns;
}

std::optional<FieldValue> ValueOf(const RecordField& field, const PortRecord& record) {
  return ValueIn(field, field.port, record, record.fit_failure.empty());
}

// The averages are formed only of ports that were fitted.
std::optional<FieldValue> ValueOf(const RecordField& field, const AveragesRecord& record) {
  return ValueIn(field, field.averages, record, true);
}

std::optional<FieldValue> ValueOf(const RecordField& field, const S21Record& record) {
  return ValueIn(field, field.s21, record, record.fit.has_value());
}

std::vector<Field> FieldsOf(const PortRecord& record) { return FieldsOfRecord(record); }
std::vector<Field> FieldsOf(const AveragesRecord& record) { return FieldsOfRecord(record); }
std::vector<Field> FieldsOf(const S21Record& record) { return FieldsOfRecord(record); }

std::string NumberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), end);
}

}  // namespace velor::results
