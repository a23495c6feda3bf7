#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "results/record_fields.h"

namespace velor::qt {

// What a column's numbers are measured in, so that every row of one column
// reads in one unit whatever file it came from.
enum class ColumnUnit {
  kNone,
  kHertz,     // a frequency in the file's unit, shown in Hz
  kPerHertz,  // a value per unit of the file's frequency, shown per Hz
  kSeconds,   // a time in the reciprocal of the file's frequency unit, shown in s
};

// A column of the results table: one results field, in the results files'
// order.
struct ResultsColumn {
  const results::RecordField* field = nullptr;
  QString heading;  // with the unit, "FL (Hz)"
  QString tooltip;
  ColumnUnit unit = ColumnUnit::kNone;
  bool number = false;   // stands right
  bool reading = false;  // a reading's value: shown once a row has one
  bool shown_at_first = true;
  // The kinds of record that have the field: a port's or the averages
  // (classic), a transmission or notch resonator's (s21).
  bool classic = false;
  bool s21 = false;
  // Of the S21 kinds, one has the field and the other not (a notch's phi,
  // a transmission resonator's K1): shown once a row has a value.
  bool s21_one_kind = false;
};

// The columns: every results field but the record's kind, those of the
// classic records and those of the S21 kinds.
const std::vector<ResultsColumn>& ResultsColumns();
// The column of the field; -1 when there is none.
int ResultsColumnOf(std::string_view field_name);

}  // namespace velor::qt
