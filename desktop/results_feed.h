#pragma once

#include "analysis/results_observer.h"
#include "desktop/gui_thread.h"

namespace velor::qt {

class FrameWindow;
class QtPlatform;

// Hands each result of the run to the frame as the analysis reports it: a
// row of the results table, and its trace for its plot window. Called on the
// run's thread; the trace is made there, while its data are at hand. What
// the run's platform has drawn is handed over first, so the record's plot
// window holds its chart (and title) when the record arrives.
class ResultsFeed final : public ResultsObserver {
 public:
  ResultsFeed(FrameWindow& frame, QtPlatform& platform);

  void PortAnalysed(const PortRecord& record, const TraceSource& trace) override;
  void AveragesFormed(const AveragesRecord& record) override;
  void S21Analysed(const S21Record& record, const TraceSource& trace) override;

 private:
  FrameWindow& frame_;
  QtPlatform& platform_;
  GuiThread gui_;
};

}  // namespace velor::qt
