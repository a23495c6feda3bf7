#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/results_record.h"
#include "s21/s21_record.h"

namespace velor::results {

// A field with no value: a result of a port that could not be fitted, the
// reason of one that was, a value that a reading did not give.
struct NoValue {};

// A result, written so that it reads back to the same double: a 32-bit
// value of the classic analysis, or a 64-bit one of a reading beyond it.
struct Number {
  double value;
};

using FieldValue = std::variant<NoValue, int, Number, std::string, std::vector<std::string>>;

// When a field has a value.
enum class Presence {
  kAlways,
  kFitted,  // a result: no value for a port that could not be fitted
  kFailed,  // why a port could not be fitted: no value for one that was
  kGiven,   // a value of a reading beyond the classic fit: left out when not given
};

// How one kind of record gives a field.
template <typename Record>
struct FieldOf {
  // The value as the record holds it; null when this kind of record has
  // not the field. A value that a reading did not give is NoValue.
  FieldValue (*value)(const Record&) = nullptr;
  // The field places the record in the run (its kind, data set, plot, the
  // averages' file) rather than telling a result: results files and the
  // results table carry it, a results object in Python does not, as it
  // stands in its resonator's results.
  bool places = false;
  // Whether the record has the field at all (null: every record of this
  // kind has it), as a notch resonator has no K1 and K2.
  bool (*has)(const Record&) = nullptr;
};

// A field of the results records: its name (in the results files and in
// Python), the heading of the results table's column that shows it (empty:
// none; fields of one heading share a column) and how each kind of record
// gives it.
struct RecordField {
  std::string_view name;
  std::string_view heading;
  Presence presence;
  FieldOf<PortRecord> port;
  FieldOf<AveragesRecord> averages;
  FieldOf<S21Record> s21;
};

// Every field, in the order of the CSV columns.
std::span<const RecordField> RecordFields();

// The records a results file holds: those of the classic reflection run
// (ports and averages), those of a transmission or notch run, or those of a
// run that finds every resonance of its sweeps (an S21 record per
// resonance, with its place). Each has its own CSV columns: the fields its
// records can give.
enum class RunRecords { kReflection, kS21, kResonances };

// The fields whose columns a results file of these records has, in order.
std::vector<const RecordField*> ColumnsOf(RunRecords records);

// The field's value in the record as the results files write it, after
// its presence; nothing when the record has not the field (another kind's,
// or a reading's value that was not given).
std::optional<FieldValue> ValueOf(const RecordField& field, const PortRecord& record);
std::optional<FieldValue> ValueOf(const RecordField& field, const AveragesRecord& record);
std::optional<FieldValue> ValueOf(const RecordField& field, const S21Record& record);

struct Field {
  std::string_view name;
  FieldValue value;
};

// A record's fields, in the order of RecordFields(), those it has (see
// ValueOf); CSV writes the others as empty cells.
std::vector<Field> FieldsOf(const PortRecord& record);
std::vector<Field> FieldsOf(const AveragesRecord& record);
std::vector<Field> FieldsOf(const S21Record& record);

// The shortest text that reads back to the same double: "4000.00048828125",
// "1e-05"; "nan", "inf" and "-inf" for the values that are not numbers.
std::string NumberText(double value);

}  // namespace velor::results
