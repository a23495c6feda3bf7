// Parses the format notation, for example "(' QL = ',F11.1,2(2E12.3),/)",
// into a tree of FormatItem.

#include <cctype>
#include <stdexcept>
#include <string>

#include "text/format_item.h"
#include "text/formatted_writer.h"

namespace velor::text {
namespace {

// Widths, digit counts and columns beyond this are certainly mistakes.
constexpr int kMaxNumber = 1000;

// Recursive descent with a single read position: ParseGroupBody loops over the items of a group,
// and ParseItem reads one item, calling ParseGroupBody again for a nested group. Errors go through
// Fail, which throws, so a partial tree is never returned.
class FormatParser {
 public:
  explicit FormatParser(std::string_view notation) : text_(notation) {}

  // The root keeps the default repeat of 1, which matches the single pass the cursor makes over
  // it.
  FormatItem ParseWhole() {
    SkipBlanks();
    Expect('(');
    FormatItem root = ParseGroupBody();
    SkipBlanks();
    if (pos_ != text_.size()) Fail("text after the closing parenthesis");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::invalid_argument("malformed format \"" + std::string(text_) + "\" at column " +
                                std::to_string(pos_ + 1) + ": " + what);
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  // Leaves pos_ on the returned character, so callers can step over it with ++pos_. Upper-casing
  // makes f8.2 and F8.2 read alike; '\0' stands for the end of the text.
  char Peek() {
    SkipBlanks();
    return pos_ < text_.size()
               ? static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])))
               : '\0';
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  bool PeekDigit() { return std::isdigit(static_cast<unsigned char>(Peek())) != 0; }

  // Blanks may precede the first digit, but a blank after it ends the number.
  int Number() {
    if (!PeekDigit()) Fail("expected a number");
    int value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_] - '0');
      // Tested after each digit, so value is at most 1000 before the next multiplication and
      // cannot overflow, however long the run of digits.
      if (value > kMaxNumber) Fail("number too large");
      ++pos_;
    }
    return value;
  }

  // The items up to and including the closing parenthesis.
  FormatItem ParseGroupBody() {
    FormatItem group;
    group.kind = FormatItem::Kind::kGroup;
    bool need_separator = false;
    bool after_slash = false;  // a comma may follow a slash
    for (;;) {
      const char c = Peek();
      if (c == ')') {
        ++pos_;
        return group;
      }
      if (c == '\0') Fail("missing closing parenthesis");
      if (c == ',') {
        // In (I5,/,I3) the first comma follows an item and the second a slash, so both pass. In
        // (I5,,I3) the first comma has cleared both flags and the second one fails.
        if (!need_separator && !after_slash) Fail("unexpected comma");
        after_slash = false;
        ++pos_;
        need_separator = false;
        if (Peek() == ')') Fail("comma before the closing parenthesis");
        continue;
      }
      // A slash separates items by itself; commas around it are optional.
      int repeat = 1;
      const bool has_repeat = PeekDigit();
      if (has_repeat) {
        repeat = Number();
        if (repeat == 0) Fail("repeat count of zero");
      }
      // The count is read before the item is known, so 3/ arrives here and becomes one new-line
      // item with repeat 3.
      if (Peek() == '/') {
        ++pos_;
        FormatItem item;
        item.kind = FormatItem::Kind::kNewLine;
        item.repeat = repeat;
        group.items.push_back(std::move(item));
        need_separator = false;
        after_slash = true;
        continue;
      }
      if (need_separator) Fail("expected a comma");
      after_slash = false;
      FormatItem item = ParseItem(has_repeat);
      // Set after ParseItem returns, because a nested group comes back with repeat 1: for 2(I5)
      // the 2 is stored here.
      item.repeat = repeat;
      group.items.push_back(std::move(item));
      need_separator = true;
    }
  }

  FormatItem ParseItem(bool has_repeat) {
    FormatItem item;
    const char c = Peek();
    ++pos_;
    switch (c) {
      case '(':
        item = ParseGroupBody();
        return item;
      case '\'':
        if (has_repeat) Fail("repeat count before a literal");
        item.kind = FormatItem::Kind::kLiteral;
        item.literal = Literal();
        return item;
      case 'T':
        if (has_repeat) Fail("repeat count before a tab");
        if (Peek() == 'R') {
          ++pos_;
          item.kind = FormatItem::Kind::kTabRight;
          item.column = Number();
        } else {
          item.kind = FormatItem::Kind::kTab;
          item.column = Number();
          if (item.column == 0) Fail("tab to column 0");
        }
        return item;
      case 'I':
        item.kind = FormatItem::Kind::kField;
        item.edit = FormatItem::Edit::kInteger;
        item.width = PositiveNumber();
        // A plain I5 thus writes zero as one digit, while I5.0 leaves the field blank.
        item.digits = 1;
        if (Peek() == '.') {
          ++pos_;
          item.digits = Number();
          if (item.digits > item.width) Fail("more digits than the width");
        }
        return item;
      case 'F':
        return RealField(FormatItem::Edit::kFixed, 0);
      case 'E':
        if (Peek() == 'S') {
          ++pos_;
          return RealField(FormatItem::Edit::kScientific, 0);
        }
        // E and D need at least one digit because their mantissa has the form 0.d1...dd; F and ES
        // have a digit place before the point and accept d = 0.
        return RealField(FormatItem::Edit::kExponentE, 1);
      case 'D':
        return RealField(FormatItem::Edit::kExponentD, 1);
      case 'A':
        item.kind = FormatItem::Kind::kField;
        item.edit = FormatItem::Edit::kText;
        // -1 tells EditText to write the whole text.
        item.width = PeekDigit() ? PositiveNumber() : -1;
        return item;
      default:
        // Steps back so that the column in the message is that of the unknown character.
        --pos_;
        Fail("unknown item");
    }
  }

  FormatItem RealField(FormatItem::Edit edit, int min_digits) {
    FormatItem item;
    item.kind = FormatItem::Kind::kField;
    item.edit = edit;
    item.width = PositiveNumber();
    Expect('.');
    item.digits = Number();
    if (item.digits < min_digits) Fail("too few digits");
    return item;
  }

  int PositiveNumber() {
    const int n = Number();
    if (n == 0) Fail("width of zero");
    return n;
  }

  // The characters after an opening quote, up to the closing one; a doubled
  // quote stands for one quote.
  std::string Literal() {
    std::string out;
    for (;;) {
      // Reads text_ directly instead of through Peek, which would drop blanks and change the case
      // of the literal. 'it''s' yields it's.
      if (pos_ >= text_.size()) Fail("unterminated literal");
      const char c = text_[pos_++];
      if (c == '\'') {
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          out.push_back('\'');
          ++pos_;
          continue;
        }
        return out;
      }
      out.push_back(c);
    }
  }

  // A view only: the notation must outlive the parser. Literals are copied into the items, so the
  // finished tree does not depend on it.
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

Format Format::Parse(std::string_view notation) {
  return Format(std::make_unique<FormatItem>(FormatParser(notation).ParseWhole()));
}

Format::Format(std::unique_ptr<FormatItem> root) : root_(std::move(root)) {}
// Copies the whole tree, so two formats never share items. A moved-from Format holds no tree and
// must not be copied or asked for its root().
Format::Format(const Format& other) : root_(std::make_unique<FormatItem>(*other.root_)) {}
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(const Format& other) {
  // The new tree is complete before the old one is released, so a failed allocation leaves this
  // format unchanged.
  if (this != &other) root_ = std::make_unique<FormatItem>(*other.root_);
  return *this;
}
Format& Format::operator=(Format&&) noexcept = default;
// Defaulted here and not in the header, where FormatItem is only declared: unique_ptr needs the
// complete type to delete the tree.
Format::~Format() = default;

}  // namespace velor::text
