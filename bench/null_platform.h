/*
 * Gives benchmark code a platform::Platform to run against without a window or a user. Each
 * override ignores its arguments and returns a constant or file_, so calls cost next to nothing
 * and need no order. The only state is file_, which is fixed at construction.
 */
#pragma once

// A platform for benchmarks: shows and draws nothing, answers every file
// dialog with one path (or cancels when there is none) and every message box
// with Abort, and has a fixed clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace velor::bench {

class NullPlatform final : public platform::Platform {
 public:
  NullPlatform() = default;
  // Without a path the default constructor leaves file_ empty, and OpenFileDialog then answers as
  // a cancelled dialog.
  explicit NullPlatform(std::string file) : file_(std::move(file)) {}

  void WriteTextLine(std::string_view) override {}
  int SetAboutText(std::string_view) override { return 0; }
  int ShowMessageBox(std::string_view, std::string_view, int) override { return platform::kAbort; }
  std::unique_ptr<platform::Dialog> LoadDialog(int) override { return nullptr; }
  // The same path comes back at every call, so a caller that loops until the dialog is cancelled
  // does not end that way once a path is set.
  std::optional<std::string> OpenFileDialog(const platform::OpenFileRequest&) override {
    return file_;
  }
  // Answers with no name even when file_ holds a path.
  std::optional<std::string> AskReportFile() override { return std::nullopt; }
  void OpenChildWindow(int) override {}
  bool ConfigureWindow(const platform::WindowConfig&) override { return true; }
  // Reports success but leaves the caller's WindowConfig as it was passed in.
  bool QueryWindow(platform::WindowConfig&) override { return true; }
  bool SetWindowListMenu(int) override { return true; }
  std::uint32_t SetBackColour(std::uint32_t) override { return 0; }
  std::uint32_t SetDrawColour(std::uint32_t) override { return 0; }
  void ClearWindow(int) override {}
  void SetViewArea(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
  bool SetWorldCoords(bool, double, double, double, double) override { return true; }
  void MovePen(double, double) override {}
  bool DrawLineTo(double, double) override { return true; }
  bool DrawEllipse(std::int16_t, double, double, double, double) override { return true; }
  int LoadFontList() override { return 1; }
  int PickFont(std::string_view) override { return 0; }
  void DrawTextAt(std::string_view) override {}
  // One constant time keeps text that prints the clock identical from run to run.
  platform::LocalDateTime LocalTime() override { return {2026, 12, 16, 9, 5, 7, 0}; }

 private:
  std::optional<std::string> file_;
};

}  // namespace velor::bench
