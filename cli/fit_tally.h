#pragma once

#include <string>

#include "analysis/results_observer.h"

namespace velor {

// Counts the resonators whose fit failed (a port, or a transmission or notch
// sweep), for the command's exit status, and hands every record on to
// `next` (none: nullptr).
class FitTally final : public ResultsObserver {
 public:
  explicit FitTally(ResultsObserver* next) : next_(next) {}

  void PortAnalysed(const PortRecord& record, const TraceSource& trace) override;
  void AveragesFormed(const AveragesRecord& record) override;
  void S21Analysed(const S21Record& record, const TraceSource& trace) override;

  int fitted() const { return fitted_; }
  int not_fitted() const { return not_fitted_; }

 private:
  void Count(const std::string& fit_failure);

  ResultsObserver* next_;
  int fitted_ = 0;
  int not_fitted_ = 0;
};

}  // namespace velor
