#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace velor::api {

// The platform under the library: shows and draws nothing, keeps the text
// lines and message-box texts as values, answers the file dialog with one
// path and every message box with Abort. The clock is read but not shown.
class QuietPlatform final : public platform::Platform {
 public:
  explicit QuietPlatform(std::string file = {}) : file_(std::move(file)) {}

  void WriteTextLine(std::string_view line) override { lines.emplace_back(line); }
  int SetAboutText(std::string_view) override { return 0; }
  int ShowMessageBox(std::string_view text, std::string_view, int) override {
    boxes.emplace_back(text);
    return platform::kAbort;
  }
  std::unique_ptr<platform::Dialog> LoadDialog(int) override { return nullptr; }
  std::optional<std::string> OpenFileDialog(const platform::OpenFileRequest&) override {
    return file_;
  }
  std::optional<std::string> AskReportFile() override { return std::nullopt; }
  void OpenChildWindow(int) override {}
  bool ConfigureWindow(const platform::WindowConfig&) override { return true; }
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
  platform::LocalDateTime LocalTime() override { return {}; }

  std::vector<std::string> lines;
  std::vector<std::string> boxes;

 private:
  std::string file_;
};

}  // namespace velor::api
