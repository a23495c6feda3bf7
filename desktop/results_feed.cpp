#include "desktop/results_feed.h"

#include "desktop/frame_window.h"
#include "desktop/port_trace.h"
#include "plot/s21_trace.h"

namespace velor::qt {

ResultsFeed::ResultsFeed(const ProgramState& state, FrameWindow& frame)
    : state_(state), frame_(frame), gui_(frame) {}

void ResultsFeed::PortAnalysed(const PortRecord& record) {
  PortTrace trace = TracePort(state_, record);
  const int file_points =
      record.port == 1 || record.port == 2 ? state_.measurement.PORTDATA[record.port].NPOINTS : 0;
  gui_.Call([&] { frame_.AddPortResult(record, std::move(trace), file_points); });
}

void ResultsFeed::AveragesFormed(const AveragesRecord& record) {
  gui_.Call([&] { frame_.AddAverages(record); });
}

void ResultsFeed::S21Analysed(const S21Record& record, const S21SweepSpans& sweep) {
  PortTrace trace = S21TraceOf(record, sweep);
  gui_.Call([&] { frame_.AddS21Result(record, std::move(trace)); });
}

}  // namespace velor::qt
