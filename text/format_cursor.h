#pragma once

#include <vector>

#include "text/format_item.h"
#include "text/line_builder.h"

namespace velor::text {

// Walks a parsed format: executes literals, tabs and new lines on its way and
// hands out the field descriptors one after the other.
class FormatCursor {
 public:
  // Receives each line that a new-line item ends.
  class LineEnd {
   public:
    virtual ~LineEnd() = default;
    virtual void EndLine() = 0;
  };

  FormatCursor(const FormatItem& root, LineBuilder& line, LineEnd& line_end);

  // The next field descriptor, or nullptr at the closing parenthesis of the
  // format. The items before it have been executed.
  const FormatItem* NextField();

  // Starts the format again after its closing parenthesis: at the last
  // top-level group with its repeat count, or at the beginning when the
  // format has no group.
  void Restart();

 private:
  struct Frame {
    const FormatItem* group;
    std::size_t index;  // the item being processed
    int passes_left;    // passes through the group still to make, this one included
    int repeats_done;   // of the current item
  };

  void Execute(const FormatItem& item);

  const FormatItem& root_;
  LineBuilder& line_;
  LineEnd& line_end_;
  std::vector<Frame> stack_;
};

}  // namespace velor::text
