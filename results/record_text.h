#pragma once

#include <span>
#include <string>
#include <vector>

#include "results/record_fields.h"

namespace velor::results {

// One CSV line of the cells (RFC 4180: a cell holding a comma, a double
// quote or a line end is quoted, its quotes doubled), without its line end.
std::string CsvLine(std::span<const std::string> cells);

// The CSV header line of a results file of these records, without its line
// end.
std::string CsvHeader(RunRecords records = RunRecords::kReflection);

// One CSV line of the fields, a cell for each column of a results file of
// these records (ColumnsOf). Fields missing from the record are empty cells;
// warnings are joined by "; ".
std::string CsvRow(const std::vector<Field>& fields, RunRecords records = RunRecords::kReflection);

// One JSON object of the fields, on one line. A field with no value is null;
// a number that is not finite is the text "nan", "inf" or "-inf".
std::string JsonObject(const std::vector<Field>& fields);

}  // namespace velor::results
