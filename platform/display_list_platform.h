#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.h"
#include "platform/plot_window.h"

namespace velor::platform {

// A platform whose plot windows are display lists (`PlotWindow`), one open at
// a time: opening a window closes the one before, and a platform that keeps
// no windows draws nothing at all. What happens to a closed window (an SVG
// file, a check) is the subclass's.
class DisplayListPlatform : public Platform {
 public:
  ~DisplayListPlatform() override = default;

  void OpenChildWindow(int unit) override;
  bool ConfigureWindow(const WindowConfig& config) override;
  bool QueryWindow(WindowConfig& config) override;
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

 protected:
  // Windows of the given default pixel size; none at all unless keep_windows.
  DisplayListPlatform(bool keep_windows, int window_width = 1600, int window_height = 900)
      : keep_windows_(keep_windows), window_width_(window_width), window_height_(window_height) {}

  // Hands the open window, if any, to WindowClosed and drops its display
  // list, so memory does not grow with the number of plots.
  void CloseWindow();
  // A new, empty window (when windows are kept); the open one is not closed.
  void OpenWindow(int unit);
  virtual void WindowClosed(const PlotWindow& window) { (void)window; }

 private:
  bool keep_windows_;
  int window_width_;
  int window_height_;
  std::optional<PlotWindow> window_;
};

}  // namespace velor::platform
