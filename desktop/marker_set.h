#pragma once

#include <QObject>
#include <vector>

namespace velor::qt {

// The markers of one plot window, shared by its Smith chart and its view
// against frequency: points of the port's trace (indices from 0), numbered
// 1, 2, ... in the order they were placed. The first is the reference the
// others are measured from.
class MarkerSet final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMost = 4;

  using QObject::QObject;

  const std::vector<int>& points() const { return points_; }

  // Places a marker on `point`, or takes away the one already there. With
  // kMost markers placed, the newest moves to `point`: the reference stays.
  void Toggle(int point);
  void Clear();

 Q_SIGNALS:
  void Changed();

 private:
  std::vector<int> points_;
};

}  // namespace velor::qt
