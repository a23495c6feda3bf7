#pragma once

#include <functional>

#include "analysis/port_trace.h"
#include "analysis/results_record.h"

namespace velor {

struct S21Record;

// A record's trace, made when an observer asks for it: the measured points
// and the fitted model that the views draw. Valid only during the call that
// hands it over (the working data it reads are overwritten next).
using TraceSource = std::function<PortTrace()>;

// Told of each record as soon as it is complete, with its trace: after each
// port's analysis, after the averages of a two-port data set, and after each
// transmission or notch resonator's fit.
class ResultsObserver {
 public:
  virtual ~ResultsObserver() = default;
  virtual void PortAnalysed(const PortRecord& record, const TraceSource& trace) = 0;
  virtual void AveragesFormed(const AveragesRecord& record) = 0;
  virtual void S21Analysed(const S21Record& record, const TraceSource& trace) = 0;
};

}  // namespace velor
