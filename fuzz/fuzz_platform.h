#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/platform.h"
#include "platform/plot_window.h"

namespace velor::fuzz {

// A platform for fuzz targets: the file dialog answers from a short queue
// of paths and then cancels; the read-error box answers Retry as many times
// as allowed and then Abort, and every other box No, so no input can make
// the program ask forever. Plot windows are kept as display lists and
// rendered to SVG when closed, so drawing with hostile values is exercised.
class FuzzPlatform final : public platform::Platform {
 public:
  std::deque<std::string> file_answers;  // then: cancel
  int retries_left = 0;                  // Retry answers before Abort

  int message_boxes = 0;
  int file_dialogs = 0;
  std::size_t text_lines = 0;

  ~FuzzPlatform() override { RenderWindows(); }

  void WriteTextLine(std::string_view line) override {
    ++text_lines;
    // Every text-window line is a free-form line.
    Check(line.size() <= 79, "a text-window line is longer than 79 characters");
  }
  int SetAboutText(std::string_view text) override { return text.size() > 512 ? -1 : 0; }
  int ShowMessageBox(std::string_view, std::string_view, int style) override {
    ++message_boxes;
    Check(message_boxes < 1000, "the program keeps asking");
    if (style == platform::kAbortRetryIgnore) {
      if (retries_left > 0) {
        --retries_left;
        return platform::kRetry;
      }
      return platform::kAbort;
    }
    return platform::kNo;
  }
  std::unique_ptr<platform::Dialog> LoadDialog(int) override { return nullptr; }
  std::optional<std::string> OpenFileDialog(const platform::OpenFileRequest&) override {
    ++file_dialogs;
    Check(file_dialogs < 1000, "the program keeps asking for files");
    if (file_answers.empty()) return std::nullopt;
    std::string path = file_answers.front();
    file_answers.pop_front();
    return path;
  }
  std::optional<std::string> AskReportFile() override { return std::nullopt; }

  void OpenChildWindow(int unit) override {
    current_ =
        &windows_.insert_or_assign(unit, platform::PlotWindow(unit, 1600, 900)).first->second;
  }
  bool ConfigureWindow(const platform::WindowConfig& config) override {
    return window().Configure(config);
  }
  bool QueryWindow(platform::WindowConfig& config) override { return window().Query(config); }
  bool SetWindowListMenu(int) override { return true; }
  std::uint32_t SetBackColour(std::uint32_t rgb) override { return window().SetBackColour(rgb); }
  std::uint32_t SetDrawColour(std::uint32_t rgb) override { return window().SetDrawColour(rgb); }
  void ClearWindow(int area) override { window().Clear(area); }
  void SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    window().SetViewArea(x1, y1, x2, y2);
  }
  bool SetWorldCoords(bool invert, double x1, double y1, double x2, double y2) override {
    return window().SetWorldCoords(invert, x1, y1, x2, y2);
  }
  void MovePen(double x, double y) override { window().MovePen(x, y); }
  bool DrawLineTo(double x, double y) override { return window().DrawLineTo(x, y); }
  bool DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2) override {
    return window().DrawEllipse(control, x1, y1, x2, y2);
  }
  int LoadFontList() override { return platform::PlotWindow::LoadFontList(); }
  int PickFont(std::string_view options) override { return window().PickFont(options); }
  void DrawTextAt(std::string_view text) override { window().DrawTextAt(text); }
  platform::LocalDateTime LocalTime() override { return {2026, 12, 16, 9, 5, 7, 0}; }

  // Writes every plot window as SVG (and drops the text), as the headless
  // front end does at the end of a run.
  void RenderWindows() {
    for (const auto& [unit, plot] : windows_) {
      for (const platform::DisplayItem& item : plot.items()) {
        Check(std::isfinite(item.x1) && std::isfinite(item.y1) && std::isfinite(item.x2) &&
                  std::isfinite(item.y2),
              "a plot item has a non-finite pixel coordinate");
      }
      const std::string svg = platform::RenderSvg(plot);
      Check(!svg.empty(), "a plot renders as an empty document");
    }
    windows_.clear();
    current_ = nullptr;
  }

 private:
  platform::PlotWindow& window() {
    // Drawing before any window was opened goes to the kit's default window.
    if (current_ == nullptr) OpenChildWindow(0);
    return *current_;
  }

  std::map<int, platform::PlotWindow> windows_;
  platform::PlotWindow* current_ = nullptr;
};

}  // namespace velor::fuzz
