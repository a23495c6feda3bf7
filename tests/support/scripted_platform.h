/*
 * Stands in for the real platform behind the Platform interface, so that program code runs in a
 * test with no window and no user. A test fills the answer queues, sets the clock and window size,
 * runs the code, then compares the records. Answers leave their queue from the front, so they must
 * be pushed in the order the questions will come. Window and drawing calls share one list,
 * draw_ops, which keeps their order; text lines, message boxes and file requests have lists of
 * their own, so the order between a drawing and a message box is not recorded.
 */
#pragma once

// A platform for tests: records everything the program shows and draws, and
// answers message boxes and file dialogs from scripted queues. An unscripted
// question fails the test instead of hanging.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace velor::testing {

// The overrides that return bool report success; a test of a failing drawing call has to override
// them again.
class ScriptedPlatform : public platform::Platform {
 public:
  // Keeps the answer given beside the question, so a test can check both from one record.
  struct MessageBox {
    std::string text;
    std::string caption;
    int style;
    int answer;
  };

  // Scripts.
  std::deque<int> message_box_answers;                // button ids, in order
  // A queued nullopt is a scripted cancel. An empty queue also yields nullopt, but marks the test
  // as failed.
  std::deque<std::optional<std::string>> file_answers;  // nullopt: cancel
  // Unlike file_answers, an empty queue here is a plain cancel and no failure, so tests that want
  // no report need no script.
  std::deque<std::optional<std::string>> report_file_answers;
  // LocalTime returns this unchanged, so output with a time in it is the same on each run.
  platform::LocalDateTime clock{2026, 12, 16, 9, 5, 7, 0};
  // QueryWindow narrows both sizes to 16 bits, so they must not exceed 32767.
  int window_width = 1600;
  int window_height = 900;
  // Factory for LoadDialog; nullptr: the template cannot be loaded.
  std::function<std::unique_ptr<platform::Dialog>(int id)> dialog_factory;

  // Records.
  std::vector<std::string> text_lines;
  std::vector<MessageBox> message_boxes;
  std::vector<platform::OpenFileRequest> file_requests;
  std::string about_text;
  // Every window and drawing operation as one line, for example
  // "OpenChildWindow 10", "MovePen 0 1", "DrawEllipse 3 -0.005 0.005 ...",
  // "DrawTextAt N=   12". Numbers are written with %.9g.
  std::vector<std::string> draw_ops;

  void WriteTextLine(std::string_view line) override { text_lines.emplace_back(line); }
  int SetAboutText(std::string_view text) override {
    // 512 characters are accepted; 513 give -1 and leave the earlier about_text in place.
    if (text.size() > 512) return -1;
    about_text = std::string(text);
    return 0;
  }
  int ShowMessageBox(std::string_view text, std::string_view caption, int style) override {
    int answer = 0;
    if (message_box_answers.empty()) {
      // ADD_FAILURE does not leave the function, so the code under test goes on and still needs an
      // answer: No for a yes/no box, Abort for the others.
      ADD_FAILURE() << "unscripted message box: " << text;
      answer = style == platform::kYesNo ? platform::kNo : platform::kAbort;
    } else {
      answer = message_box_answers.front();
      message_box_answers.pop_front();
    }
    message_boxes.push_back({std::string(text), std::string(caption), style, answer});
    return answer;
  }
  std::unique_ptr<platform::Dialog> LoadDialog(int id) override {
    return dialog_factory ? dialog_factory(id) : nullptr;
  }
  std::optional<std::string> OpenFileDialog(const platform::OpenFileRequest& request) override {
    // Recorded before the queue is looked at, so an unscripted request can be inspected too.
    file_requests.push_back(request);
    if (file_answers.empty()) {
      ADD_FAILURE() << "unscripted file dialog";
      return std::nullopt;
    }
    auto answer = file_answers.front();
    file_answers.pop_front();
    return answer;
  }
  std::optional<std::string> AskReportFile() override {
    if (report_file_answers.empty()) return std::nullopt;
    auto answer = report_file_answers.front();
    report_file_answers.pop_front();
    return answer;
  }

  void OpenChildWindow(int unit) override { Op("OpenChildWindow", {double(unit)}); }
  bool ConfigureWindow(const platform::WindowConfig& config) override {
    // Only the title reaches the record; a test cannot see the other settings of the window here.
    draw_ops.push_back("ConfigureWindow " + std::string(config.title.trimmed()));
    return true;
  }
  bool QueryWindow(platform::WindowConfig& config) override {
    // Only the pixel size is filled in; the other fields stay as the caller passed them.
    config.pixel_width = static_cast<std::int16_t>(window_width);
    config.pixel_height = static_cast<std::int16_t>(window_height);
    draw_ops.push_back("QueryWindow");
    return true;
  }
  bool SetWindowListMenu(int position) override {
    Op("SetWindowListMenu", {double(position)});
    return true;
  }
  std::uint32_t SetBackColour(std::uint32_t rgb) override {
    Op("SetBackColour", {double(rgb)});
    return 0;
  }
  std::uint32_t SetDrawColour(std::uint32_t rgb) override {
    Op("SetDrawColour", {double(rgb)});
    return 0;
  }
  void ClearWindow(int area) override { Op("ClearWindow", {double(area)}); }
  void SetViewArea(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) override {
    Op("SetViewArea", {double(x1), double(y1), double(x2), double(y2)});
  }
  bool SetWorldCoords(bool invert, double x1, double y1, double x2, double y2) override {
    Op("SetWorldCoords", {invert ? 1.0 : 0.0, x1, y1, x2, y2});
    return true;
  }
  void MovePen(double x, double y) override { Op("MovePen", {x, y}); }
  bool DrawLineTo(double x, double y) override {
    Op("DrawLineTo", {x, y});
    return true;
  }
  bool DrawEllipse(std::int16_t control, double x1, double y1, double x2, double y2) override {
    Op("DrawEllipse", {double(control), x1, y1, x2, y2});
    return true;
  }
  int LoadFontList() override {
    draw_ops.push_back("LoadFontList");
    return 1;
  }
  int PickFont(std::string_view options) override {
    draw_ops.push_back("PickFont " + std::string(options));
    return 0;
  }
  void DrawTextAt(std::string_view text) override {
    draw_ops.push_back("DrawTextAt " + std::string(text));
  }
  platform::LocalDateTime LocalTime() override { return clock; }

 private:
  // Writes the name and then each number after a blank. Nine significant digits keep a 24-bit
  // colour exact (16777215 has eight) and hide rounding noise: 0.1 + 0.2 is recorded as 0.3. The
  // longest such number takes under 20 characters, so buf is not cut.
  void Op(const char* name, std::initializer_list<double> args) {
    std::string line = name;
    for (double a : args) {
      char buf[40];
      std::snprintf(buf, sizeof buf, " %.9g", a);
      line += buf;
    }
    draw_ops.push_back(line);
  }
};

}  // namespace velor::testing
