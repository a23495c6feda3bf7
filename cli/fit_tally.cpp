#include "cli/fit_tally.h"

#include "s21/s21_record.h"

namespace velor {

void FitTally::PortAnalysed(const PortRecord& record, const TraceSource& trace) {
  ++(record.fit_failure.empty() ? fitted_ : not_fitted_);
  if (next_ != nullptr) next_->PortAnalysed(record, trace);
}

void FitTally::AveragesFormed(const AveragesRecord& record) {
  if (next_ != nullptr) next_->AveragesFormed(record);
}

void FitTally::S21Analysed(const S21Record& record, const TraceSource& trace) {
  ++(record.fit ? fitted_ : not_fitted_);
  if (next_ != nullptr) next_->S21Analysed(record, trace);
}

}  // namespace velor
