#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/results_record.h"

namespace velor::results {

// A field with no value: a result of a port that could not be fitted, or a
// port's field in a row of averages.
struct NoValue {};

// A result, written so that it reads back to the same double: a 32-bit
// value of the classic analysis, or a 64-bit one of a reading beyond it.
struct Number {
  double value;
};

using FieldValue = std::variant<NoValue, int, Number, std::string, std::vector<std::string>>;

struct Field {
  std::string_view name;
  FieldValue value;
};

// The names of every field, in the order of the CSV columns.
std::span<const std::string_view> FieldNames();

// A record's fields, in the order of FieldNames(). The fields that do not
// belong to the kind of record (K1 in a port's record, file size in the
// averages) are left out, and so are the fields of the readings beyond the
// classic fit when none was asked for; CSV writes them as empty cells.
std::vector<Field> FieldsOf(const PortRecord& record);
std::vector<Field> FieldsOf(const AveragesRecord& record);

// The shortest text that reads back to the same double: "4000.00048828125",
// "1e-05"; "nan", "inf" and "-inf" for the values that are not numbers.
std::string NumberText(double value);

}  // namespace velor::results
