#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velor::text {

// The line being built by the formatted writer: characters are written at the
// current column, columns skipped and never written are blanks, and the line
// ends at the highest column written.
class LineBuilder {
 public:
  // Room for a report line, so a line is built without growing its buffer.
  LineBuilder() { line_.reserve(128); }

  void Put(std::string_view chars) {
    if (column_ == line_.size()) {  // the usual case: writing on at the end
      line_.append(chars);
      column_ += chars.size();
      return;
    }
    if (column_ > line_.size()) line_.resize(column_, ' ');
    const std::size_t overlap = std::min(chars.size(), line_.size() - column_);
    line_.replace(column_, overlap, chars.substr(0, overlap));
    line_.append(chars.substr(overlap));
    column_ += chars.size();
  }
  // Columns count from 1.
  void TabTo(int column) { column_ = static_cast<std::size_t>(column - 1); }
  void TabRight(int columns) { column_ += static_cast<std::size_t>(columns); }

  std::string_view line() const { return line_; }
  void Clear() {
    line_.clear();
    column_ = 0;
  }

 private:
  std::string line_;
  std::size_t column_ = 0;
};

}  // namespace velor::text
