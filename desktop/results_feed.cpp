/*
 * Each callback has the platform hand over its drawings, makes the trace on the calling thread,
 * then gives record and trace to the frame through gui_.
 */
#include "desktop/results_feed.h"

#include "desktop/frame_window.h"
#include "desktop/qt_platform.h"

namespace velor::qt {

ResultsFeed::ResultsFeed(FrameWindow& frame, QtPlatform& platform)
    : frame_(frame), platform_(platform), gui_(frame) {}

void ResultsFeed::PortAnalysed(const PortRecord& record, const TraceSource& trace) {
  platform_.HandOver();
  PortTrace points = trace();
  const int file_points = points.size();
  // The closure holds references to locals, so it must have run before Call returns.
  gui_.Call([&] { frame_.AddPortResult(record, std::move(points), file_points); });
}

void ResultsFeed::AveragesFormed(const AveragesRecord& record) {
  platform_.HandOver();
  gui_.Call([&] { frame_.AddAverages(record); });
}

void ResultsFeed::S21Analysed(const S21Record& record, const TraceSource& trace) {
  platform_.HandOver();
  PortTrace points = trace();
  gui_.Call([&] { frame_.AddS21Result(record, std::move(points)); });
}

}  // namespace velor::qt
