#include "desktop/results_feed.h"

#include "desktop/frame_window.h"
#include "desktop/port_trace.h"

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

}  // namespace velor::qt
