#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velor::text {

// Where finished lines go: the report file, the text window, or a buffer.
// A line never carries its own line end; the sink adds what its medium needs.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void WriteLine(std::string_view line) = 0;
};

// Drops every line (a report nobody reads).
class DroppedLines final : public LineSink {
 public:
  void WriteLine(std::string_view) override {}
};

// Collects lines in memory (tests, fixed-length text buffers).
class LineCollector final : public LineSink {
 public:
  void WriteLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace velor::text
