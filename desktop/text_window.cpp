#include "desktop/text_window.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/display_text.h"

namespace velor::qt {

TextWindow::TextWindow(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setMaximumBlockCount(0);  // keep every line
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The report's columns need every character the same width. Asked for by
  // name first: the system's "monospace" may be a face (Noto Sans Mono) whose
  // fixed pitch Qt cannot see, and a face it does not take for monospace is
  // passed over for a proportional one.
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                    QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  setFont(font);
  // At the last line the window keeps to it as lines come and as it is
  // laid out again; read back, it stays where the user put it.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { at_end_ = value == verticalScrollBar()->maximum(); });
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    if (at_end_) verticalScrollBar()->setValue(maximum);
  });
}

void TextWindow::AppendLine(std::string_view line) {
  // NUL fillers of fields never set show as blanks, bytes that are not
  // UTF-8 as their Latin-1 characters.
  const std::string shown = platform::EncodeUtf8(platform::DecodeDisplayText(line));
  const QString text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
  QScrollBar* bar = verticalScrollBar();
  const bool at_end = bar->value() == bar->maximum();
  appendPlainText(text);
  ++line_count_;
  if (at_end) bar->setValue(bar->maximum());
}

void TextWindow::ScrollToEnd() {
  at_end_ = true;
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  horizontalScrollBar()->setValue(0);
}

std::vector<std::string> TextWindow::Lines() const {
  std::vector<std::string> lines;
  if (line_count_ == 0) return lines;
  lines.reserve(static_cast<std::size_t>(document()->blockCount()));
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    lines.push_back(block.text().toStdString());
  }
  return lines;
}

QSize TextWindow::sizeHint() const {
  // Eighty columns and about twenty-five rows of the report's lines.
  const QFontMetrics metrics(font());
  return {
      metrics.horizontalAdvance(QString(82, QChar(u'0'))) + verticalScrollBar()->sizeHint().width(),
      metrics.lineSpacing() * 25};
}

}  // namespace velor::qt
