/*
 * Carries the calls of a running program to the Qt windows, from whichever thread they come. On
 * the run's own thread, shapes go into drawing_, a copy of the plot window that OpenChildWindow()
 * takes, and HandOver() puts that copy back into the view in one GUI-thread call. Text lines,
 * questions, dialogs and the opening of the next plot hand over first, so the chart on screen is
 * up to date before they appear. Drawing calls made on the GUI thread go straight into the current
 * view. Open-file requests may be answered from presets without a dialog.
 */
#include "desktop/qt_platform.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <ctime>
#include <utility>

#include "desktop/frame_window.h"
#include "desktop/plot_view.h"
#include "desktop/qt_dialog.h"
#include "desktop/questions.h"
#include "desktop/recent_files.h"
#include "desktop/template_dialog.h"
#include "desktop/text_window.h"

namespace velor::qt {
namespace {

QString FromText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Counted in bytes of UTF-8, not characters: 512 bytes are accepted, 513 make SetAboutText()
// return -1 and leave the text as it was.
constexpr std::size_t kAboutTextLimit = 512;

}  // namespace

platform::LocalDateTime LocalClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Milliseconds within the second, cut down to hundredths: 1987 ms leaves 987, which gives 98.
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 /
      10;
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  return {static_cast<std::int16_t>(local.tm_year + 1900),
          static_cast<std::int16_t>(local.tm_mon + 1),
          static_cast<std::int16_t>(local.tm_mday),
          static_cast<std::int16_t>(local.tm_hour),
          static_cast<std::int16_t>(local.tm_min),
          static_cast<std::int16_t>(local.tm_sec),
          static_cast<std::int16_t>(hundredths)};
}

QtPlatform::QtPlatform(FrameWindow& frame) : frame_(frame), gui_(frame), clock_(LocalClock) {}

// The type of fallback sets R, and f's result is converted to it. Without a window f is not run at
// all.
template <class F, class R>
R QtPlatform::OnPlot(F&& f, R fallback, bool title_changed) {
  if (gui_.IsCurrent()) {
    PlotView* view = frame_.current_plot();
    if (view == nullptr) return fallback;
    R result = f(view->window());
    frame_.PlotChanged(*view, title_changed);
    return result;
  }
  // The run's thread draws into its own copy, handed over whole before the
  // run's next other call (a record, a line, a question): a call to the GUI
  // thread per shape made a chart of 100 000 points take seconds to appear.
  if (!drawing_) return fallback;
  R result = f(*drawing_);
  drawn_ = true;
  // Kept until the hand-over: one title change among many shapes is enough for PlotChanged() to be
  // told of it.
  title_changed_ = title_changed_ || title_changed;
  return result;
}

// Does nothing when nothing was drawn since the last hand-over, so it can be called before any
// step. The drawing is copied, not moved, so later shapes add to the same picture.
void QtPlatform::HandOver() {
  if (!drawing_ || !drawn_) return;
  drawn_ = false;
  const bool title_changed = std::exchange(title_changed_, false);
  gui_.Call([&] {
    // Looked up by unit, since another plot may be the current one by now; without a view for the
    // unit the picture is not shown.
    PlotView* view = frame_.plot(drawing_->unit());
    if (view == nullptr) return;
    view->window() = *drawing_;
    frame_.PlotChanged(*view, title_changed);
  });
}

void QtPlatform::WriteTextLine(std::string_view line) {
  HandOver();
  gui_.Call([&] { frame_.text_window().AppendLine(line); });
}

int QtPlatform::SetAboutText(std::string_view text) {
  if (text.size() > kAboutTextLimit) return -1;
  gui_.Call([&] { frame_.SetAboutText(FromText(text)); });
  return 0;
}

int QtPlatform::ShowMessageBox(std::string_view text, std::string_view caption, int style) {
  HandOver();
  // The closed check runs inside the GUI call, so it reads the frame's state on the frame's own
  // thread.
  return gui_.Call([&] {
    if (frame_.closed()) return StopAnswer(style);
    // An error's reason is in the text window's last lines.
    if ((style & 0xF) == platform::kAbortRetryIgnore) frame_.ShowTextWindowEnd();
    // The question after a chart leaves the chart's texts readable.
    std::vector<QRect> keep_visible;
    if (PlotView* view = frame_.current_plot(); view != nullptr && view->isVisible()) {
      keep_visible = view->TextRects();
    }
    return AskMessageBox(&frame_, FromText(text), FromText(caption), style, keep_visible);
  });
}

std::unique_ptr<platform::Dialog> QtPlatform::LoadDialog(int id) {
  HandOver();
  const DialogTemplate* dialog_template = FindDialogTemplate(id);
  if (dialog_template == nullptr) return nullptr;
  // Qt widgets may be created only on the GUI thread, so the dialog is made there and the handle
  // around it on the calling thread.
  TemplateDialog* dialog = gui_.Call([&] { return new TemplateDialog(*dialog_template, &frame_); });
  auto handle = std::make_unique<QtDialog>(gui_, dialog, [this] { return frame_.closed(); });
  if (id == platform::kSetupDialogId && preset_choices_) {
    // The exchange empties preset_choices_, so the presets go to one setup dialog only and a later
    // one keeps its own defaults.
    handle->BeforeFirstShowing([choices = *std::exchange(preset_choices_, std::nullopt)](
                                   TemplateDialog& d) { ApplyChoices(d, choices); });
  }
  return handle;
}

std::optional<std::string> QtPlatform::OpenFileDialog(const platform::OpenFileRequest& request) {
  HandOver();
  // Each preset answers one request and is then gone; dialogs are shown once the queue is empty.
  if (!preset_files_.empty()) {
    std::string path = std::move(preset_files_.front());
    preset_files_.pop_front();
    gui_.Call([&] {
      RecentFiles::Add(QFile::decodeName(QByteArray::fromStdString(path)));
      frame_.RecentFilesChanged();
    });
    // Noted for presets too, so that the first real dialog can tell whether it asks for the same
    // port.
    last_port_ = request.port;
    return path;
  }
  // The last path is proposed again for the same port (after a read error);
  // the other port's dialog opens in its folder with no name filled in.
  platform::OpenFileRequest asked = request;
  QString folder;
  // Port 0 on either side keeps the proposed name. With last port 1, port 2 now and "/data/a.s1p"
  // proposed, the folder becomes "/data" and the name is cleared, because AskOpenFile() prefers a
  // name to a folder.
  if (request.port != 0 && last_port_ != 0 && request.port != last_port_ &&
      !request.proposed_name.empty()) {
    folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(request.proposed_name)))
                 .absolutePath();
    asked.proposed_name.clear();
  }
  // Set before the answer is known, so after a cancel a repeated request for this port still gets
  // its proposed name.
  last_port_ = request.port;
  return gui_.Call([&]() -> std::optional<std::string> {
    if (frame_.closed()) return std::nullopt;
    if (folder.isEmpty()) folder = RecentFiles::LastFolder();
    std::optional<std::string> chosen = AskOpenFile(&frame_, asked, folder);
    if (chosen) {
      RecentFiles::Add(QFile::decodeName(QByteArray::fromStdString(*chosen)));
      frame_.RecentFilesChanged();
    }
    return chosen;
  });
}

std::optional<std::string> QtPlatform::AskReportFile() {
  HandOver();
  std::optional<std::string> chosen = gui_.Call([&]() -> std::optional<std::string> {
    if (frame_.closed()) return std::nullopt;
    return AskReportFileName(&frame_);
  });
  // The result is empty after a Yes to ending the program and also when the frame was closed; both
  // set the flag.
  if (!chosen) ended_by_user_ = true;
  return chosen;
}

void QtPlatform::OpenChildWindow(int unit) {
  // Must come before drawing_ is replaced, else the last shapes of the previous plot would be
  // lost.
  HandOver();
  if (gui_.IsCurrent()) {
    frame_.OpenPlot(unit);
    return;
  }
  // The copy starts from the window as the frame opened it; from here on the run's thread draws
  // without touching the view.
  drawing_ = gui_.Call([&] { return std::optional(frame_.OpenPlot(unit).window()); });
}

bool QtPlatform::ConfigureWindow(const platform::WindowConfig& config) {
  return OnPlot([&](platform::PlotWindow& w) { return w.Configure(config); }, false, true);
}

bool QtPlatform::QueryWindow(platform::WindowConfig& config) {
  return OnPlot([&](platform::PlotWindow& w) { return w.Query(config); }, false);
}

bool QtPlatform::SetWindowListMenu(int position) {
  HandOver();
  return gui_.Call([&] { return frame_.SetWindowListMenu(position); });
}

std::uint32_t QtPlatform::SetBackColour(std::uint32_t rgb) {
  // The zero is typed because it sets R: a plain 0 would conflict with no one here but turn the
  // colour into an int on its way out.
  return OnPlot([&](platform::PlotWindow& w) { return w.SetBackColour(rgb); }, std::uint32_t{0});
}

std::uint32_t QtPlatform::SetDrawColour(std::uint32_t rgb) {
  return OnPlot([&](platform::PlotWindow& w) { return w.SetDrawColour(rgb); }, std::uint32_t{0});
}

void QtPlatform::ClearWindow(int area) {
  // OnPlot() stores a result, so a call that has none returns a true that is dropped here; the
  // other void drawing calls do the same.
  OnPlot(
      [&](platform::PlotWindow& w) {
        w.Clear(area);
        return true;
      },
      false);
}

void QtPlatform::SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  OnPlot(
      [&](platform::PlotWindow& w) {
        w.SetViewArea(x1, y1, x2, y2);
        return true;
      },
      false);
}

bool QtPlatform::SetWorldCoords(bool invert, double x1, double y1, double x2, double y2) {
  return OnPlot([&](platform::PlotWindow& w) { return w.SetWorldCoords(invert, x1, y1, x2, y2); },
                false);
}

void QtPlatform::MovePen(double x, double y) {
  OnPlot(
      [&](platform::PlotWindow& w) {
        w.MovePen(x, y);
        return true;
      },
      false);
}

bool QtPlatform::DrawLineTo(double x, double y) {
  return OnPlot([&](platform::PlotWindow& w) { return w.DrawLineTo(x, y); }, false);
}

bool QtPlatform::DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2) {
  return OnPlot([&](platform::PlotWindow& w) { return w.DrawEllipse(control, x1, y1, x2, y2); },
                false);
}

// A static call: it needs neither an open plot nor a switch to the GUI thread.
int QtPlatform::LoadFontList() { return platform::PlotWindow::LoadFontList(); }

int QtPlatform::PickFont(std::string_view options) {
  return OnPlot([&](platform::PlotWindow& w) { return w.PickFont(options); }, -1);
}

void QtPlatform::DrawTextAt(std::string_view text) {
  OnPlot(
      [&](platform::PlotWindow& w) {
        w.DrawTextAt(text);
        return true;
      },
      false);
}

platform::LocalDateTime QtPlatform::LocalTime() { return clock_(); }

}  // namespace velor::qt
