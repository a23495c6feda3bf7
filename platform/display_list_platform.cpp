/*
 * Forwards the window and drawing calls to the single plot window held in an optional, and answers
 * with false, 0 or -1 when it is empty. OpenChildWindow hands the previous window to WindowClosed
 * before it creates the next, so a subclass gets each replaced plot complete. The last window has
 * no successor to push it out and needs a CloseWindow call of its own.
 */
#include "platform/display_list_platform.h"

#include <utility>

namespace velor::platform {

// The swap empties window_ before WindowClosed runs, so a nested CloseWindow returns at once. The
// reference passed on is valid only during that call, as the local window dies on return.
void DisplayListPlatform::CloseWindow() {
  if (!window_) return;
  std::optional<PlotWindow> window;
  window.swap(window_);
  WindowClosed(*window);
}

// emplace destroys a window still held without passing it to WindowClosed, hence the CloseWindow
// first in OpenChildWindow.
void DisplayListPlatform::OpenWindow(int unit) {
  if (keep_windows_) window_.emplace(unit, window_width_, window_height_);
}

void DisplayListPlatform::OpenChildWindow(int unit) {
  CloseWindow();
  OpenWindow(unit);
}

// Without a window every drawing call does nothing.

bool DisplayListPlatform::ConfigureWindow(const WindowConfig& config) {
  return window_ && window_->Configure(config);
}

bool DisplayListPlatform::QueryWindow(WindowConfig& config) {
  return window_ && window_->Query(config);
}

// Needs no window and stores nothing: positions from 1 are accepted.
bool DisplayListPlatform::SetWindowListMenu(int position) { return position >= 1; }

std::uint32_t DisplayListPlatform::SetBackColour(std::uint32_t rgb) {
  return window_ ? window_->SetBackColour(rgb) : 0;
}

std::uint32_t DisplayListPlatform::SetDrawColour(std::uint32_t rgb) {
  return window_ ? window_->SetDrawColour(rgb) : 0;
}

void DisplayListPlatform::ClearWindow(int area) {
  if (window_) window_->Clear(area);
}

void DisplayListPlatform::SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                      std::int16_t y2) {
  if (window_) window_->SetViewArea(x1, y1, x2, y2);
}

bool DisplayListPlatform::SetWorldCoords(bool invert, double x1, double y1, double x2, double y2) {
  return window_ && window_->SetWorldCoords(invert, x1, y1, x2, y2);
}

void DisplayListPlatform::MovePen(double x, double y) {
  if (window_) window_->MovePen(x, y);
}

bool DisplayListPlatform::DrawLineTo(double x, double y) {
  return window_ && window_->DrawLineTo(x, y);
}

bool DisplayListPlatform::DrawEllipse(std::int16_t control, double x1, double y1, double x2,
                                      double y2) {
  return window_ && window_->DrawEllipse(control, x1, y1, x2, y2);
}

int DisplayListPlatform::LoadFontList() { return PlotWindow::LoadFontList(); }

int DisplayListPlatform::PickFont(std::string_view options) {
  return window_ ? window_->PickFont(options) : -1;
}

void DisplayListPlatform::DrawTextAt(std::string_view text) {
  if (window_) window_->DrawTextAt(text);
}

}  // namespace velor::platform
