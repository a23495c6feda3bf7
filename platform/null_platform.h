#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_list_platform.h"

namespace velor::platform {

// The platform that shows nothing, under the library, the benchmarks and the
// fuzz targets. It keeps the text-window lines and message-box texts as
// values; answers the file dialogs from a queue of paths and then cancels
// (or repeats the last); answers the read-error box Retry while retries are left and then Abort,
// and every question No; has no setup dialog and a fixed clock. Plot windows
// are kept as display lists only when asked for.
class NullPlatform : public DisplayListPlatform {
 public:
  struct Options {
    std::deque<std::string> files;  // the file dialogs' answers, then: cancel
    bool repeat_last = false;       // once the queue is down to one, answer it for ever
    int retries = 0;                // Retry answers to the read-error box before Abort
    bool keep_lines = true;         // keep the text-window lines and box texts
    bool keep_plots = false;        // draw plot windows into display lists
  };

  NullPlatform() : NullPlatform(Options{}) {}
  explicit NullPlatform(Options options);
  // Answers every file dialog with `file`.
  explicit NullPlatform(std::string file) : NullPlatform(Repeating(std::move(file))) {}

  void WriteTextLine(std::string_view line) override;
  int SetAboutText(std::string_view) override { return 0; }
  int ShowMessageBox(std::string_view text, std::string_view caption, int style) override;
  std::unique_ptr<Dialog> LoadDialog(int) override { return nullptr; }
  std::optional<std::string> OpenFileDialog(const OpenFileRequest& request) override;
  std::optional<std::string> AskReportFile() override { return std::nullopt; }
  LocalDateTime LocalTime() override { return {2026, 12, 16, 9, 5, 7, 0}; }

  std::vector<std::string> lines;  // the text window, when kept
  std::vector<std::string> boxes;  // the message boxes' texts, when kept
  int message_boxes = 0;           // boxes shown
  int file_dialogs = 0;            // file dialogs shown

 private:
  static Options Repeating(std::string file) {
    Options options;
    options.files.push_back(std::move(file));
    options.repeat_last = true;
    return options;
  }

  Options options_;
};

}  // namespace velor::platform
