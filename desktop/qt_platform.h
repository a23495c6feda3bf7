#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/gui_thread.h"
#include "desktop/setup_choices.h"
#include "platform/platform.h"
#include "platform/plot_window.h"

namespace velor::qt {

class FrameWindow;
class PlotView;

// The platform interface on Qt widgets. The program calls it from its own
// thread; every call runs on the GUI thread, where the frame window lives.
// Once the user has closed the frame window, questions get the answer that
// ends the run (No, Abort, Cancel, no file) and are not shown.
class QtPlatform final : public platform::Platform {
 public:
  explicit QtPlatform(FrameWindow& frame);

  // True once the user answered Yes to ending the program instead of
  // choosing a report file.
  bool ended_by_user() const { return ended_by_user_; }

  // Files chosen before the run (dropped on the frame, picked from the recent
  // files): they answer the run's first open-file dialogs, in order.
  void PresetFiles(std::deque<std::string> paths) { preset_files_ = std::move(paths); }

  // The choices the run's setup dialog offers at first, in place of the
  // program's defaults.
  void PresetChoices(SetupChoices choices) { preset_choices_ = std::move(choices); }

  // Shows what the run's thread has drawn since the last hand-over in the
  // plot window; the run calls it before it ends. Drawing from the GUI
  // thread itself shows each shape at once.
  void HandOver();

  // Replaces the local clock (tests).
  void SetClock(std::function<platform::LocalDateTime()> clock) { clock_ = std::move(clock); }

  void WriteTextLine(std::string_view line) override;
  int SetAboutText(std::string_view text) override;
  int ShowMessageBox(std::string_view text, std::string_view caption, int style) override;
  std::unique_ptr<platform::Dialog> LoadDialog(int id) override;
  std::optional<std::string> OpenFileDialog(const platform::OpenFileRequest& request) override;
  std::optional<std::string> AskReportFile() override;

  void OpenChildWindow(int unit) override;
  bool ConfigureWindow(const platform::WindowConfig& config) override;
  bool QueryWindow(platform::WindowConfig& config) override;
  bool SetWindowListMenu(int position) override;
  std::uint32_t SetBackColour(std::uint32_t rgb) override;
  std::uint32_t SetDrawColour(std::uint32_t rgb) override;
  void ClearWindow(int area) override;
  void SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override;
  bool SetWorldCoords(bool invert, double x1, double y1, double x2, double y2) override;
  void MovePen(double x, double y) override;
  bool DrawLineTo(double x, double y) override;
  bool DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2) override;
  int LoadFontList() override;
  int PickFont(std::string_view options) override;
  void DrawTextAt(std::string_view text) override;

  platform::LocalDateTime LocalTime() override;

 private:
  // Runs f(view) on the GUI thread for the current plot window and repaints
  // it; `fallback` when no window is open yet.
  template <class F, class R>
  R OnPlot(F&& f, R fallback, bool title_changed = false);

  FrameWindow& frame_;
  GuiThread gui_;
  std::function<platform::LocalDateTime()> clock_;
  std::atomic<bool> ended_by_user_ = false;
  // Used on the run's thread only.
  std::deque<std::string> preset_files_;
  std::optional<SetupChoices> preset_choices_;
  int last_port_ = 0;
  // The plot window the run's thread draws into, and whether it has changed
  // since it was last handed over.
  std::optional<platform::PlotWindow> drawing_;
  bool drawn_ = false;
  bool title_changed_ = false;
};

// The local clock.
platform::LocalDateTime LocalClock();

}  // namespace velor::qt
