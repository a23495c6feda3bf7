#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/fixed_text.h"
#include "text/line_sink.h"

namespace velor::platform {

// Message box styles and the ids of the buttons a box returns.
inline constexpr int kAbortRetryIgnore = 2;
inline constexpr int kYesNo = 4;
enum ButtonId : int {
  kOk = 1,
  kCancel = 2,
  kAbort = 3,
  kRetry = 4,
  kIgnore = 5,
  kYes = 6,
  kNo = 7
};

struct LocalDateTime {
  std::int16_t year = 0;
  std::int16_t month = 0;
  std::int16_t day = 0;
  std::int16_t hour = 0;
  std::int16_t minute = 0;
  std::int16_t second = 0;
  std::int16_t hundredths = 0;
};

// A child window's configuration; -1 in a size field asks for the default
// (for the pixel sizes: the largest) value.
struct WindowConfig {
  std::int16_t pixel_width = -1;
  std::int16_t pixel_height = -1;
  std::int16_t text_columns = -1;
  std::int16_t text_rows = -1;
  std::int16_t colour_count = -1;
  std::int32_t font_size = -1;
  FixedText<80> title;
};

// Settings of the open-file dialog.
struct OpenFileRequest {
  std::string filter_name = "All Files";
  std::string filter_pattern = "*.*";
  std::string proposed_name;  // empty: no name proposed
  std::string title;
  std::string default_extension = "txt";  // added to a typed name without extension
  bool folder_must_exist = true;
  bool file_must_exist = false;
  // The port whose file is asked for (1 or 2); 0 when not known. Front ends
  // may name it in the dialog.
  int port = 0;
};

// Properties and events of dialog controls.
enum class ControlProperty { kSelected, kEnabled };
enum class ControlEvent { kSelectionChanged, kTextChanged, kClicked };

// A loaded dialog template. Destroying it releases it.
class Dialog {
 public:
  using Callback = std::function<void(Dialog& dialog, int control, ControlEvent event)>;

  virtual ~Dialog() = default;
  // Shows the dialog modally; returns the id of the closing button (1 OK, 2 Cancel).
  virtual int Run() = 0;
  // For a drop-down list: its number of items.
  virtual void SetControlNumber(int control, int value) = 0;
  // item >= 1: the text of list item `item`; item 0: the control's current
  // text (for a list, selects the item with that text).
  virtual void SetControlText(int control, std::string_view text, int item = 0) = 0;
  virtual void SetControlFlag(int control, bool value, ControlProperty property) = 0;
  // The routine is called each time the event happens while the dialog runs.
  virtual void SetControlCallback(int control, Callback routine, ControlEvent event) = 0;
  // The selected state (radio buttons).
  virtual bool GetControlFlag(int control) = 0;
  // The current text, blank-filled or cut to `width`.
  virtual std::string GetControlText(int control, int width) = 0;
};

// The operations of the windowing kit that the program uses. Front ends
// implement it: headless (standard streams and SVG files) and desktop (Qt).
class Platform {
 public:
  virtual ~Platform() = default;

  // Text window and frame window.
  virtual void WriteTextLine(std::string_view line) = 0;
  // 0 on success, -1 when the text is longer than 512 characters.
  virtual int SetAboutText(std::string_view text) = 0;
  // style: kYesNo or kAbortRetryIgnore; returns a ButtonId.
  virtual int ShowMessageBox(std::string_view text, std::string_view caption, int style) = 0;

  // Dialog services; nullptr when the template cannot be loaded.
  virtual std::unique_ptr<Dialog> LoadDialog(int id) = 0;

  // The open-file dialog: the chosen full path, or nothing on cancel or failure.
  virtual std::optional<std::string> OpenFileDialog(const OpenFileRequest& request) = 0;
  // Asks for the report file when its name is blank: a path, or nothing
  // when the user refuses to choose one.
  virtual std::optional<std::string> AskReportFile() = 0;

  // Child windows. OpenChildWindow creates a window bound to `unit`; it becomes
  // the window that the operations below act on.
  virtual void OpenChildWindow(int unit) = 0;
  virtual bool ConfigureWindow(const WindowConfig& config) = 0;
  virtual bool QueryWindow(WindowConfig& config) = 0;
  virtual bool SetWindowListMenu(int position) = 0;
  // Colours as 0x00BBGGRR; each returns the previous colour.
  virtual std::uint32_t SetBackColour(std::uint32_t rgb) = 0;
  virtual std::uint32_t SetDrawColour(std::uint32_t rgb) = 0;
  virtual void ClearWindow(int area) = 0;
  virtual void SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) = 0;
  virtual bool SetWorldCoords(bool invert, double x1, double y1, double x2, double y2) = 0;

  // Drawing in world coordinates, in the current drawing colour.
  virtual void MovePen(double x, double y) = 0;
  virtual bool DrawLineTo(double x, double y) = 0;
  // control: 2 outline, 3 filled; the corners in either order.
  virtual bool DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2) = 0;
  // Number of installed fonts, negative on failure.
  virtual int LoadFontList() = 0;
  // Options such as "t'arial'h22e"; the font index, or -1.
  virtual int PickFont(std::string_view options) = 0;
  // Draws the text with its top-left corner at the current position; the
  // position moves right by the text's width.
  virtual void DrawTextAt(std::string_view text) = 0;

  // The local clock.
  virtual LocalDateTime LocalTime() = 0;
};

// The text window as a destination of the text writers.
class TextWindowSink final : public text::LineSink {
 public:
  explicit TextWindowSink(Platform& platform) : platform_(platform) {}
  void WriteLine(std::string_view line) override { platform_.WriteTextLine(line); }

 private:
  Platform& platform_;
};

}  // namespace velor::platform
