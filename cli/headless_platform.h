#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/dialog_actions.h"
#include "platform/display_list_platform.h"
#include "platform/platform.h"
#include "platform/plot_window.h"

namespace velor::platform::headless {

// How the headless front end answers the program's questions.
struct HeadlessConfig {
  // What the user does in the setup dialog.
  std::vector<DialogAction> dialog_actions;
  // The files that answer the open-file dialogs, in order.
  std::vector<std::string> files;
  // The answer to the read-error box: Retry (the next file) or Abort.
  bool retry_on_read_error = false;
  // Plot windows become plot-NN.svg in this folder, unless write_plots is false.
  bool write_plots = true;
  std::string plot_dir = ".";
  // Seconds since 1970-01-01 00:00 UTC; when set, the clock always shows
  // this moment (in UTC), so reports can be reproduced.
  std::optional<std::int64_t> fixed_time;
  // How messages call the stream the text window is written to.
  std::string text_window_stream = "standard output";
  // The default pixel size of a plot window.
  int window_width = 1600;
  int window_height = 900;
};

// The file a plot window is written to: "plot-10.svg", the unit number with
// at least two digits.
std::string PlotFileName(int unit);
// The file of a plot window's view against frequency: "plot-10-frequency.svg".
std::string FrequencyPlotFileName(int unit);

// Writes the window as an SVG file at `path`. Throws FatalError when the
// file cannot be written whole, and leaves no part of it behind.
void WriteSvgFile(const std::string& path, const PlotWindow& window);

// The platform without a screen: the text window is `out`, message boxes go
// to `err` with the answer taken, dialogs are answered from the
// configuration, and each plot window is written as an SVG file.
class HeadlessPlatform final : public DisplayListPlatform {
 public:
  HeadlessPlatform(HeadlessConfig config, std::ostream& out, std::ostream& err);
  ~HeadlessPlatform() override;

  // Writes the plot window still open. Throws FatalError when a plot file
  // cannot be written.
  void Finish();

  // The About-box text last set.
  const std::string& about_text() const { return about_text_; }
  // The system's reason (errno) of the first text-window line that could
  // not be written to `out`; 0 while all were.
  int text_window_error() const { return text_window_error_; }
  // The port whose file dialog found no file left (the files ran out inside
  // a data set), kUnknownPort when the program did not say which; 0 while
  // every dialog had a file.
  static constexpr int kUnknownPort = -1;
  int missing_file_port() const { return missing_file_port_; }

  void WriteTextLine(std::string_view line) override;
  int SetAboutText(std::string_view text) override;
  int ShowMessageBox(std::string_view text, std::string_view caption, int style) override;
  std::unique_ptr<Dialog> LoadDialog(int id) override;
  std::optional<std::string> OpenFileDialog(const OpenFileRequest& request) override;
  std::optional<std::string> AskReportFile() override;

  void OpenChildWindow(int unit) override;
  LocalDateTime LocalTime() override;

 private:
  // Writes the closed plot window as plot-NN.svg.
  void WindowClosed(const PlotWindow& window) override;
  void ReportUnappliedActions();

  HeadlessConfig config_;
  std::ostream& out_;
  std::ostream& err_;
  std::string about_text_;
  std::size_t next_file_ = 0;
  // A Retry was answered and no file has been asked for since: the program
  // reads the same file again (port 2 of a two-port Touchstone file), so
  // another Retry would loop for ever.
  bool retried_same_file_ = false;
  bool told_wide_plot_numbers_ = false;
  int text_window_error_ = 0;
  int missing_file_port_ = 0;
  std::optional<ActionUser> dialog_user_;
};

}  // namespace velor::platform::headless
