#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "analysis/results_observer.h"
#include "input/file_refusal.h"
#include "input/measurement_set.h"

namespace velor {

// Where the records of one data set go: who is told (none: no records are
// made) and the data set's number in the run.
struct RecordDestination {
  ResultsObserver* observer = nullptr;
  int data_set = 0;
};

// The record of port `iport`, analysed last. A port whose fit failed has
// `fit_failure` set and every result NaN: its fields would otherwise hold
// what an earlier analysis left.
PortRecord PortRecordOf(const AnalysisResults& results, const MeasurementData& data, int iport,
                        int data_set, int plot_number, std::vector<std::string> warnings);

// Why a file the reader refused has no results, as a record's fit_failure
// says it: "THE FILE COULD NOT BE READ (LINE 3): 'x' is not a number".
std::string NotReadReason(const FileRefusal& refusal);
// Whether a record's fit_failure is one NotReadReason gave.
bool IsNotReadReason(std::string_view fit_failure);

// The record of a port whose file the reader refused: no results, and why.
PortRecord RefusedPortRecord(const FileRefusal& refusal, int data_set);

// The record of the two-port averages just formed.
AveragesRecord AveragesRecordOf(const AnalysisWork& work, const MeasurementData& data,
                                int data_set);

// The path made absolute against the working folder, without folding "..";
// empty stays empty.
std::string AbsolutePath(const std::string& path);

}  // namespace velor
