#include "input/refusal_text.h"

#include "text/free_form.h"

namespace velor {
namespace {

// A free-form line is 79 columns, the first of them the blank before a text.
constexpr std::size_t kTextColumns = 78;

}  // namespace

std::string RefusalText(std::string_view file, std::int64_t line, std::string_view reason) {
  std::string text(file);
  if (line > 0) text += " line " + std::to_string(line);
  text += ": ";
  text += reason;
  return text;
}

void SayWrapped(text::LineSink& window, std::string_view text) {
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    const std::string_view word = text.substr(start, i - start);
    if (word.empty()) break;
    if (!line.empty() && line.size() + 1 + word.size() > kTextColumns) {
      text::WriteFreeForm(window, {std::string_view(line)});
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) text::WriteFreeForm(window, {std::string_view(line)});
}

}  // namespace velor
