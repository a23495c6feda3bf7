#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "analysis/results_observer.h"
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

// The record of the two-port averages just formed.
AveragesRecord AveragesRecordOf(const AnalysisWork& work, const MeasurementData& data,
                                int data_set);

// The path made absolute against the working folder, without folding "..";
// empty stays empty.
std::string AbsolutePath(const std::string& path);

}  // namespace velor
