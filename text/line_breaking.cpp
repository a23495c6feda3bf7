#include "text/line_breaking.h"

#include <algorithm>

namespace velor::text {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// The end of the character that begins at text[at]: the bytes after it that
// continue a UTF-8 sequence belong to it.
std::size_t CharacterEnd(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end;
}

// The text with one blank between words and none after the last; the blanks
// before the first word kept. Empty when there is no word.
std::string Squeezed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == kNone) return {};
  std::string squeezed(text.substr(0, first));
  bool blank = false;
  for (const char c : text.substr(first)) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank) squeezed += ' ';
    squeezed += c;
    blank = false;
  }
  return squeezed;
}

class Breaker {
 public:
  Breaker(std::string_view text, const LineBreaking& how)
      : text_(text), how_(how), continuation_width_(Width(how.continuation)) {}

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string_view prefix;
    std::size_t start = 0;
    // Blanks before the first word are no place to break.
    std::size_t words = text_.find_first_not_of(' ');
    for (;;) {
      const std::size_t cut = Cut(start, words, !prefix.empty());
      lines.push_back(std::string(prefix) + std::string(text_.substr(start, cut - start)));
      start = cut == text_.size() ? kNone : text_.find_first_not_of(' ', cut);
      if (start == kNone) return lines;
      words = start;
      prefix = how_.continuation;
    }
  }

 private:
  double CharacterWidth(std::string_view character) const {
    return how_.measure ? how_.measure(character) : static_cast<double>(character.size());
  }

  double Width(std::string_view text) const {
    double width = 0.0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = CharacterEnd(text, at);
      width += CharacterWidth(text.substr(at, end - at));
      at = end;
    }
    return width;
  }

  // Where the line that begins at `start` ends: the whole rest when it
  // fits; otherwise at the last blank it reaches (one after `words`), or,
  // with none, within the word that does not fit or after it.
  std::size_t Cut(std::size_t start, std::size_t words, bool continued) const {
    const std::size_t prefix = continued ? how_.continuation.size() : 0;
    // A split leaves at least one character of the text after the prefix a
    // continued line has.
    const std::size_t least = how_.continuation.size() + 1;
    std::size_t blank = kNone;
    std::size_t split = kNone;
    double width = continued ? continuation_width_ : 0.0;
    for (std::size_t at = start; at < text_.size();) {
      const std::size_t end = CharacterEnd(text_, at);
      if (text_[at] == ' ' && words != kNone && at > words) blank = at;
      if (prefix + (at - start) >= least) split = at;
      width += CharacterWidth(text_.substr(at, end - at));
      if (width > how_.width) {
        if (blank != kNone) return blank;
        if (how_.split_long_words) return split != kNone ? split : end;
        const std::size_t after = text_.find(' ', std::max(at, words));
        return after == kNone ? text_.size() : after;
      }
      at = end;
    }
    return text_.size();
  }

  std::string_view text_;
  const LineBreaking& how_;
  double continuation_width_;
};

}  // namespace

std::vector<std::string> BreakBetweenWords(std::string_view text, const LineBreaking& how) {
  if (!how.squeeze_blanks) return Breaker(text, how).Lines();
  const std::string squeezed = Squeezed(text);
  return Breaker(squeezed, how).Lines();
}

}  // namespace velor::text
