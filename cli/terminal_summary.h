#pragma once

#include <string>

#include "analysis/results_observer.h"

namespace velor {

// The results of each reflection port and each two-port data set, a few
// lines each, for a person at a terminal: the classic text window shows none
// of them. Hands every record on to `next` (none: nullptr). Transmission and
// notch sweeps are left out, since their report block is in the text window.
class TerminalSummary final : public ResultsObserver {
 public:
  explicit TerminalSummary(ResultsObserver* next) : next_(next) {}

  void PortAnalysed(const PortRecord& record, const TraceSource& trace) override;
  void AveragesFormed(const AveragesRecord& record) override;
  void S21Analysed(const S21Record& record, const TraceSource& trace) override;

  // The summary so far: a blank line, then a block per record; empty when
  // no port was analysed.
  const std::string& text() const { return text_; }

 private:
  ResultsObserver* next_;
  std::string text_;
};

}  // namespace velor
