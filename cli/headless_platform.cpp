#include "cli/headless_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "cli/file_identity.h"
#include "platform/setup_dialog_template.h"
#include "text/fatal_error.h"
#include "text/terminal_text.h"

namespace velor::platform::headless {

namespace {

std::string_view ButtonName(int id) {
  switch (id) {
    case kOk:
      return "OK";
    case kCancel:
      return "Cancel";
    case kAbort:
      return "Abort";
    case kRetry:
      return "Retry";
    case kIgnore:
      return "Ignore";
    case kYes:
      return "Yes";
    case kNo:
      return "No";
  }
  return "?";
}

LocalDateTime FromCalendar(const std::tm& tm, int hundredths) {
  LocalDateTime t;
  t.year = static_cast<std::int16_t>(tm.tm_year + 1900);
  t.month = static_cast<std::int16_t>(tm.tm_mon + 1);
  t.day = static_cast<std::int16_t>(tm.tm_mday);
  t.hour = static_cast<std::int16_t>(tm.tm_hour);
  t.minute = static_cast<std::int16_t>(tm.tm_min);
  t.second = static_cast<std::int16_t>(tm.tm_sec);
  t.hundredths = static_cast<std::int16_t>(hundredths);
  return t;
}

}  // namespace

std::string PlotFileName(int unit) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, unit);
  std::string number(digits, end);
  if (number.size() < 2) number.insert(0, 2 - number.size(), '0');
  return "plot-" + number + ".svg";
}

std::string FrequencyPlotFileName(int unit) {
  std::string name = PlotFileName(unit);
  return name.insert(name.size() - 4, "-frequency");
}

HeadlessPlatform::HeadlessPlatform(HeadlessConfig config, std::ostream& out, std::ostream& err)
    : DisplayListPlatform(config.write_plots, config.window_width, config.window_height),
      config_(std::move(config)),
      out_(out),
      err_(err) {}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::WriteTextLine(std::string_view line) {
  if (!out_) return;  // failed before: the run says so at its end
  errno = 0;
  // Lines echo file text and names: shown so a terminal cannot act on them.
  out_ << text::TerminalSafeLine(line) << '\n' << std::flush;
  if (out_) return;
  text_window_error_ = errno != 0 ? errno : EIO;
  // Nobody reads the lines any more (a closed pipe): the run stops; the
  // plots drawn so far are still written.
  if (text_window_error_ == EPIPE) {
    throw FatalError("cannot write the text window to " + config_.text_window_stream + ": " +
                     std::string(std::strerror(EPIPE)) + "; the run stops");
  }
}

int HeadlessPlatform::SetAboutText(std::string_view text) {
  if (text.size() > 512) return -1;
  about_text_ = std::string(text);
  return 0;
}

int HeadlessPlatform::ShowMessageBox(std::string_view text, std::string_view caption, int style) {
  int answer = kOk;
  if (style == kYesNo) {
    // "Load another input data?": yes while files remain.
    answer = next_file_ < config_.files.size() ? kYes : kNo;
  } else if (style == kAbortRetryIgnore) {
    // Retry takes the next file; when the program asks for none, give up.
    answer = config_.retry_on_read_error && !retried_same_file_ ? kRetry : kAbort;
    retried_same_file_ = answer == kRetry;
  }
  err_ << caption << ": " << text << " [" << ButtonName(answer) << "]\n";
  return answer;
}

std::unique_ptr<Dialog> HeadlessPlatform::LoadDialog(int id) {
  if (id != kSetupDialogId) return nullptr;
  if (!dialog_user_) dialog_user_.emplace(std::move(config_.dialog_actions));
  auto dialog = std::make_unique<MemoryDialog>(
      kSetupDialogTemplate,
      [this](MemoryDialog& d, int showing) { return (*dialog_user_)(d, showing); });
  dialog->OnRelease([this] { ReportUnappliedActions(); });
  return dialog;
}

void HeadlessPlatform::ReportUnappliedActions() {
  for (const DialogAction& action : dialog_user_->pending()) {
    err_ << "velor: warning: " << action.option
         << " had no effect: the setup dialog never enabled its field with the choices made\n";
  }
}

std::optional<std::string> HeadlessPlatform::OpenFileDialog(const OpenFileRequest& request) {
  namespace fs = std::filesystem;
  retried_same_file_ = false;
  if (next_file_ >= config_.files.size()) {
    // The port is named where the program says which it asks for.
    missing_file_port_ = request.port > 0 ? request.port : kUnknownPort;
    err_ << "Open file: no file left"
         << (request.port > 0 ? " for port " + std::to_string(request.port) : std::string())
         << ", cancelled\n";
    return std::nullopt;
  }
  std::error_code ec;
  // Opened as the system resolves it: "latest/../run3.txt" is the run3.txt
  // beside the folder that the link "latest" points to.
  fs::path path = SystemAbsolutePath(fs::path(config_.files[next_file_++]), ec);
  if (ec || !path.has_filename() || path.filename() == "..") {
    err_ << "Open file: not a file name, cancelled\n";
    return std::nullopt;
  }
  // A typed name without extension gets the default one, unless it names a
  // file as it stands (/dev/stdin, a process substitution's /dev/fd/63).
  if (!path.has_extension() && !request.default_extension.empty() && !fs::exists(path, ec)) {
    path += "." + request.default_extension;
  }
  if (request.folder_must_exist && !fs::is_directory(path.parent_path(), ec)) {
    err_ << "Open file: folder " << path.parent_path().string() << " does not exist, cancelled\n";
    return std::nullopt;
  }
  if (request.file_must_exist && !fs::exists(path, ec)) {
    err_ << "Open file: " << path.string() << " does not exist, cancelled\n";
    return std::nullopt;
  }
  return path.string();
}

std::optional<std::string> HeadlessPlatform::AskReportFile() {
  // Nobody to ask: the run stops before any analysis.
  return std::nullopt;
}

// Writes the whole text to fd; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The plot's text over whatever the file held, then cut to its length: a
// batch run again writes each plot over its own earlier one, and a file
// overwritten in place keeps its blocks, where one truncated first has them
// freed and found again (the larger part of a plot's cost on a file system
// with journalled block maps).
void WriteSvgFile(const std::string& path, const PlotWindow& window) {
  const std::string svg = RenderSvg(window);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  bool ok = fd >= 0;
  int error = ok ? 0 : errno;
  if (ok && !WriteAll(fd, svg)) {
    ok = false;
    error = errno;
  }
  struct stat status {};
  if (ok && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size != static_cast<off_t>(svg.size()) &&
      ::ftruncate(fd, static_cast<off_t>(svg.size())) != 0) {
    ok = false;
    error = errno;
  }
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    // A plot cut short (a full disk) is not left behind as if it were whole.
    if (fd >= 0) std::remove(path.c_str());
    throw FatalError("cannot write the plot file " + path + ": " +
                     std::strerror(error != 0 ? error : EIO));
  }
}

void HeadlessPlatform::WindowClosed(const PlotWindow& window) {
  WriteSvgFile((std::filesystem::path(config_.plot_dir) / PlotFileName(window.unit())).string(),
               window);
}

void HeadlessPlatform::Finish() { CloseWindow(); }

void HeadlessPlatform::OpenChildWindow(int unit) {
  CloseWindow();
  if (unit >= 1000 && !told_wide_plot_numbers_) {
    // The report and the plot keep their three-digit fields; say where the
    // full numbers are, so a report's "***" can be matched to its file.
    told_wide_plot_numbers_ = true;
    err_ << "velor: note: plot numbers from 1000 on do not fit the three digits that the report "
            "and the plots give them, which show \"***\" instead; the text window's PLOT NUMBER "
            "lines";
    if (config_.write_plots) err_ << " and the plot files (" << PlotFileName(unit) << " and on)";
    err_ << " carry the full numbers\n";
  }
  // Without plot files nobody sees the window: no window, and every drawing
  // call does nothing.
  OpenWindow(unit);
}

LocalDateTime HeadlessPlatform::LocalTime() {
  std::tm tm{};
  if (config_.fixed_time) {
    const std::time_t t = static_cast<std::time_t>(*config_.fixed_time);
    gmtime_r(&t, &tm);
    return FromCalendar(tm, 0);
  }
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  localtime_r(&t, &tm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  return FromCalendar(tm, static_cast<int>(ms.count() % 1000) / 10);
}

}  // namespace velor::platform::headless
