#pragma once

#include <string>
#include <vector>

#include "results/record_fields.h"

namespace velor::results {

// The CSV header line, without its line end.
std::string CsvHeader();

// One CSV row of the fields (RFC 4180: a cell holding a comma, a double quote
// or a line end is quoted, its quotes doubled), without its line end. Fields
// missing from the record are empty cells; warnings are joined by "; ".
std::string CsvRow(const std::vector<Field>& fields);

// One JSON object of the fields, on one line. A field with no value is null;
// a number that is not finite is the text "nan", "inf" or "-inf".
std::string JsonObject(const std::vector<Field>& fields);

}  // namespace velor::results
