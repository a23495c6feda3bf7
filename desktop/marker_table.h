#pragma once

#include <QDockWidget>
#include <QString>
#include <vector>

#include "analysis/port_trace.h"

class QTableWidget;

namespace velor::qt {

// The "Markers" dock: for each marker of the plot window in front, its
// point, frequency, |S| in dB and phase, and the differences to the first
// marker. Numbers are plain, with their unit in the column head.
class MarkerTable final : public QDockWidget {
  Q_OBJECT

 public:
  explicit MarkerTable(QWidget* parent = nullptr);

  QTableWidget& table() { return *table_; }

  // Shows the markers `points` of `trace` (none: an empty table).
  void ShowMarkers(const QString& title, const PortTrace* trace, const std::vector<int>& points);

 private:
  QTableWidget* table_;
};

}  // namespace velor::qt
