#include "cli/fit_tally.h"

#include "analysis/record_of.h"
#include "s21/s21_record.h"

namespace velor {

void FitTally::Count(const std::string& fit_failure) {
  // A file that could not be read was no fit: the run says so by its end.
  if (IsNotReadReason(fit_failure)) return;
  ++(fit_failure.empty() ? fitted_ : not_fitted_);
}

void FitTally::PortAnalysed(const PortRecord& record, const TraceSource& trace) {
  Count(record.fit_failure);
  if (next_ != nullptr) next_->PortAnalysed(record, trace);
}

void FitTally::AveragesFormed(const AveragesRecord& record) {
  if (next_ != nullptr) next_->AveragesFormed(record);
}

void FitTally::S21Analysed(const S21Record& record, const TraceSource& trace) {
  Count(record.fit_failure);
  if (next_ != nullptr) next_->S21Analysed(record, trace);
}

}  // namespace velor
