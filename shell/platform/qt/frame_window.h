#pragma once

#include <QMainWindow>
#include <QString>
#include <map>
#include <vector>

#include "shell/platform/qt/plot_export.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace velor::qt {

class PlotView;
class TextWindow;

// The frame window: the text window and the plot windows as child windows
// of one area, a Window menu and a Help menu. Closing a child window hides
// it; the window list brings it back. Lives on the GUI thread.
class FrameWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // Plot windows of `plot_width` by `plot_height` pixels unless configured
  // otherwise.
  explicit FrameWindow(int plot_width = 1600, int plot_height = 900);
  ~FrameWindow() override;

  TextWindow& text_window() { return *text_; }
  QMdiArea& area() { return *area_; }

  // A new plot window bound to `unit`; it becomes the current one. A unit
  // that has a window already keeps it, made current again.
  PlotView& OpenPlot(int unit);
  // The window the drawing operations act on; nullptr before the first.
  PlotView* current_plot() const { return current_plot_; }
  PlotView* plot(int unit) const;
  std::vector<PlotView*> plots() const;
  // Shows the window's new title (after a configuration) and repaints it.
  void PlotChanged(PlotView& view, bool title_changed);

  // The n-th top-level menu, counted from 1, lists the child windows.
  bool SetWindowListMenu(int position);
  int window_list_menu() const { return window_list_menu_; }
  QMenu* top_menu(int position) const;

  void SetAboutText(const QString& text) { about_text_ = text; }
  const QString& about_text() const { return about_text_; }
  void ShowAbout();

  // Shown once the program's run is over; the window stays until closed.
  void ShowRunEnded(const QString& message);
  // True once the user has closed the frame window.
  bool closed() const { return closed_; }

 Q_SIGNALS:
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void FillMenu(int position);
  void AddWindowList(QMenu& menu);
  PlotView* ActivePlot() const;
  void SaveActivePlot(PlotFormat format);

  int plot_width_;
  int plot_height_;
  QMdiArea* area_ = nullptr;
  TextWindow* text_ = nullptr;
  QMdiSubWindow* text_child_ = nullptr;
  std::map<int, PlotView*> plots_;
  std::map<int, QMdiSubWindow*> plot_children_;
  PlotView* current_plot_ = nullptr;
  std::vector<QMenu*> menus_;
  int window_list_menu_ = 1;
  QString about_text_;
  bool closed_ = false;
};

}  // namespace velor::qt
