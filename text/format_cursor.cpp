/*
 * Walks the format tree with an explicit stack, one frame for each open group, so that the walk
 * can pause at a field and resume there on the next call. Literals, tabs and line ends act on the
 * shared line as the walk passes them. After the walk has reported the end, Restart must rewind it
 * before it yields more fields.
 */
#include "text/format_cursor.h"

namespace velor::text {

FormatCursor::FormatCursor(const FormatItem& root, LineBuilder& line, LineEnd& line_end)
    : root_(root), line_(line), line_end_(line_end) {
  stack_.push_back({&root_, 0, 1, 0});
}

const FormatItem* FormatCursor::NextField() {
  for (;;) {
    Frame& frame = stack_.back();
    if (frame.index == frame.group->items.size()) {
      if (--frame.passes_left > 0) {
        frame.index = 0;
        continue;
      }
      if (stack_.size() == 1) {
        // The count has just dropped to 0; putting it back to 1 makes a repeated call return
        // nullptr again.
        frame.passes_left = 1;  // stays at the closing parenthesis
        return nullptr;
      }
      stack_.pop_back();
      ++stack_.back().index;
      continue;
    }
    const FormatItem& item = frame.group->items[frame.index];
    switch (item.kind) {
      case FormatItem::Kind::kGroup:
        // The push may move the frames in memory, so `frame` must not be used after it; the loop
        // fetches it anew.
        stack_.push_back({&item, 0, item.repeat, 0});
        break;
      case FormatItem::Kind::kField:
        if (++frame.repeats_done == item.repeat) {
          frame.repeats_done = 0;
          ++frame.index;
        }
        return &item;
      default:
        Execute(item);
        ++frame.index;
        break;
    }
  }
}

void FormatCursor::Execute(const FormatItem& item) {
  switch (item.kind) {
    case FormatItem::Kind::kLiteral:
      line_.Put(item.literal);
      break;
    case FormatItem::Kind::kTab:
      line_.TabTo(item.column);
      break;
    case FormatItem::Kind::kTabRight:
      line_.TabRight(item.column);
      break;
    case FormatItem::Kind::kNewLine:
      for (int i = 0; i < item.repeat; ++i) line_end_.EndLine();
      break;
    default:
      break;
  }
}

void FormatCursor::Restart() {
  stack_.clear();
  std::size_t start = 0;
  const auto& items = root_.items;
  // For (I6,2(F8.1),I3) the search stops at index 1, so the next pass gives F8.1 twice, then I3.
  for (std::size_t i = items.size(); i > 0; --i) {
    if (items[i - 1].kind == FormatItem::Kind::kGroup) {
      start = i - 1;
      break;
    }
  }
  stack_.push_back({&root_, start, 1, 0});
}

}  // namespace velor::text
