#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>
#include <vector>

namespace velor::qt {

// The text window: every line the program writes, in a fixed-pitch font so
// the columns line up, none ever dropped.
class TextWindow final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TextWindow(QWidget* parent = nullptr);

  void AppendLine(std::string_view line);
  // The lines as shown, in order.
  std::vector<std::string> Lines() const;
  // Shows the last line.
  void ScrollToEnd();

  QSize sizeHint() const override;

 private:
  int line_count_ = 0;
  bool at_end_ = true;
};

}  // namespace velor::qt
