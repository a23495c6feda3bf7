#pragma once

#include <QTimer>
#include <QWidget>

#include "shell/platform/plot_window.h"
#include "shell/platform/qt/plot_export.h"

namespace velor::qt {

// A plot child window's contents: the window's display list painted scaled
// to the widget, its proportions kept, so the whole picture stays visible
// and readable as the window is resized. Its context menu saves the plot.
class PlotView final : public QWidget {
  Q_OBJECT

 public:
  PlotView(int unit, int width, int height, QWidget* parent = nullptr);

  platform::PlotWindow& window() { return window_; }
  const platform::PlotWindow& window() const { return window_; }

  // The window title the program set, without its trailing blanks.
  QString Title() const;

  // Repaints soon: while the program draws a chart of many points, the
  // window repaints a few times a second rather than after every point.
  void ScheduleRepaint();

  // Asks for a file name and writes the plot in the format.
  void SaveAs(PlotFormat format);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  platform::PlotWindow window_;
  QTimer repaint_timer_;
};

}  // namespace velor::qt
