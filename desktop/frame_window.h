#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "analysis/port_trace.h"
#include "analysis/results_record.h"
#include "desktop/plot_export.h"
#include "s21/s21_record.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace velor::qt {

class MarkerTable;
class PlotPanel;
class PlotView;
class ResultsTable;
class TextWindow;

// The frame window: the text window and the plot windows as child windows
// of one area, the results table in a dock, a File menu (new run, fit
// options, recent files, exit), a Window menu and a Help menu. Closing a
// child window hides it; the window list brings it back. The frame opens at
// a size that fits the screen, or as it was left. Lives on the GUI thread.
class FrameWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // Plot windows of `plot_width` by `plot_height` pixels unless configured
  // otherwise.
  explicit FrameWindow(int plot_width = 1600, int plot_height = 900);
  ~FrameWindow() override;

  TextWindow& text_window() { return *text_; }
  QMdiArea& area() { return *area_; }
  ResultsTable& results_table() { return *results_; }
  MarkerTable& marker_table() { return *markers_; }
  QMdiSubWindow* text_child() const { return text_child_; }

  // Sizes the frame for a screen whose free area is `available`.
  void FitToScreen(const QRect& available);

  // A new plot window bound to `unit`; it becomes the current one. A unit
  // that has a window already keeps it, made current again.
  PlotView& OpenPlot(int unit);
  // The window the drawing operations act on; nullptr before the first.
  PlotView* current_plot() const { return current_plot_; }
  PlotView* plot(int unit) const;
  // The window's contents: its chart and its view against frequency.
  PlotPanel* panel(int unit) const;
  QMdiSubWindow* plot_child(int unit) const;
  std::vector<PlotView*> plots() const;
  // The highest plot number shown so far; 0 before the first.
  int last_plot_number() const;
  // Shows the window's new title (after a configuration) and repaints it.
  void PlotChanged(PlotView& view, bool title_changed);
  // Cascades the child windows, each cut to fit the workspace.
  void Cascade();
  // Shows the plot window of `unit` (again, if it was closed) in front.
  void ShowPlot(int unit);

  // A port's results as the analysis reports them: a row of the table, and
  // the trace its plot window reads out.
  // `file_points`: the points in the port's file, when known.
  void AddPortResult(const PortRecord& record, PortTrace trace, int file_points = 0);
  void AddAverages(const AveragesRecord& record);
  // A transmission or notch resonator's results: a row of the table, and
  // the trace its polar chart reads out.
  void AddS21Result(const S21Record& record, PortTrace trace);

  // The n-th top-level menu of the program, counted from 1 (Window, Help),
  // lists the child windows.
  bool SetWindowListMenu(int position);
  int window_list_menu() const { return window_list_menu_; }
  QMenu* top_menu(int position) const;
  QMenu* file_menu() const { return file_menu_; }

  void SetAboutText(const QString& text) { about_text_ = text; }
  const QString& about_text() const { return about_text_; }
  // The About box: the program's text and the version.
  QString AboutBoxText() const;
  void ShowAbout();

  // A new run begins: the last run's closing word goes, its data sets are
  // numbered on in the table, the text window shows its newest lines.
  void BeginRun();
  // Shows the text window in front at its last line (the reason of an
  // error the run is asking about).
  void ShowTextWindowEnd();
  // The remembered files changed: the Open recent menu follows.
  void RecentFilesChanged();

  // Whether a run is going on: quitting then asks first.
  void SetRunActive(bool active);
  bool run_active() const { return run_active_; }
  // Quits, asking first while a run is going on; false when the user stays.
  bool Quit();

  // Shown once the program's run is over; the window stays until closed.
  void ShowRunEnded(const QString& message);
  // True once the user has closed the frame window.
  bool closed() const { return closed_; }

 Q_SIGNALS:
  void Closed();
  void NewRunRequested();
  void FitOptionsRequested();
  // Files dropped on the frame, or a recent file chosen.
  void FilesChosen(const QStringList& paths);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildFileMenu();
  void FillRecentMenu();
  void FillMenu(int position);
  void AddWindowList(QMenu& menu);
  PlotView* ActivePlot() const;
  PlotPanel* ActivePanel() const;
  // The marker table follows the plot window in front.
  void ShowActiveMarkers();
  void SaveActivePlot(PlotFormat format);
  void RestoreLayout();
  void SaveLayout();

  int plot_width_;
  int plot_height_;
  QMdiArea* area_ = nullptr;
  TextWindow* text_ = nullptr;
  QMdiSubWindow* text_child_ = nullptr;
  ResultsTable* results_ = nullptr;
  MarkerTable* markers_ = nullptr;
  bool markers_placed_ = false;  // the marker table has been shown once
  std::map<int, PlotView*> plots_;
  std::map<int, PlotPanel*> panels_;
  std::map<int, QMdiSubWindow*> plot_children_;
  std::map<int, PortTrace> pending_traces_;  // for plot windows not open yet
  std::optional<QRect> last_placed_;
  PlotView* current_plot_ = nullptr;
  QMenu* file_menu_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  std::vector<QMenu*> menus_;
  int window_list_menu_ = 1;
  QString about_text_;
  bool run_active_ = false;
  bool quit_confirmed_ = false;
  bool asking_quit_ = false;
  bool closed_ = false;
};

// Files among the dropped URLs that can be read: local files only.
QStringList LocalFiles(const QList<QUrl>& urls);

}  // namespace velor::qt
