#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/null_platform.h"
#include "platform/plot_window.h"

namespace velor::fuzz {

// The platform that shows nothing, with the fuzz targets' checks: no
// text-window line is longer than 79 characters, the program never asks
// for ever, and every plot window renders as SVG with finite coordinates
// when it is closed, so drawing with hostile values is exercised.
class FuzzPlatform final : public platform::NullPlatform {
 public:
  explicit FuzzPlatform(Options options)
      : NullPlatform([&] {
          options.keep_lines = false;
          options.keep_plots = true;
          return std::move(options);
        }()) {}
  ~FuzzPlatform() override { CloseWindow(); }

  void WriteTextLine(std::string_view line) override {
    ++text_lines;
    // Every text-window line is a free-form line.
    Check(line.size() <= 79, "a text-window line is longer than 79 characters");
  }
  int ShowMessageBox(std::string_view text, std::string_view caption, int style) override {
    Check(message_boxes < 1000, "the program keeps asking");
    return NullPlatform::ShowMessageBox(text, caption, style);
  }
  std::optional<std::string> OpenFileDialog(const platform::OpenFileRequest& request) override {
    Check(file_dialogs < 1000, "the program keeps asking for files");
    return NullPlatform::OpenFileDialog(request);
  }
  // Renders the plot window still open.
  void RenderWindows() { CloseWindow(); }

  std::size_t text_lines = 0;

 private:
  void WindowClosed(const platform::PlotWindow& plot) override {
    for (const platform::DisplayItem& item : plot.items()) {
      Check(std::isfinite(item.x1) && std::isfinite(item.y1) && std::isfinite(item.x2) &&
                std::isfinite(item.y2),
            "a plot item has a non-finite pixel coordinate");
    }
    Check(!platform::RenderSvg(plot).empty(), "a plot renders as an empty document");
  }
};

}  // namespace velor::fuzz
