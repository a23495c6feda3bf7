#include "input/refusal_text.h"

#include <algorithm>

#include "text/free_form.h"
#include "text/line_breaking.h"

namespace velor {
namespace {

// A free-form line is 79 columns, the first of them the blank before a text.
constexpr double kTextColumns = 78;

}  // namespace

std::string RefusalText(std::string_view file, std::int64_t line, std::string_view reason) {
  std::string text(file);
  if (line > 0) text += " line " + std::to_string(line);
  text += ": ";
  text += reason;
  return text;
}

void SayWrapped(text::LineSink& window, std::string_view text) {
  text::LineBreaking how;
  how.width = kTextColumns;
  how.squeeze_blanks = true;
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  for (const std::string& line : text::BreakBetweenWords(text, how)) {
    if (!line.empty()) text::WriteFreeForm(window, {std::string_view(line)});
  }
}

}  // namespace velor
