#pragma once

#include <string>
#include <string_view>

#include "text/line_sink.h"

namespace velor::text {

// The report file: created or replaced when opened, each line followed by
// CR LF, buffered until Flush or MarkWhole (the driver marks each finished
// data set, so it is in the file before the next one starts). A write that fails
// throws FatalError naming the file and the system's reason. The file is
// locked (flock) while open, so a second run on it is refused.
class ReportFile final : public LineSink {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile() override;

  // Creates or replaces the file; throws FatalError on failure, and when
  // another run holds the file.
  void Open(const std::string& path);
  // Harmless when the file was never opened.
  void Close();
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  void WriteLine(std::string_view line) override;
  // Pushes what was written so far to the file; throws FatalError on failure.
  void Flush();
  // Flushes, and marks what is written so far as whole: the reports of the
  // data sets finished.
  void MarkWhole();
  // For a run that stops part-way: drops what is not yet written, cuts the
  // file back to what was marked whole, or removes it when nothing was, and
  // closes it. Only regular files are cut or removed.
  void DiscardPart() noexcept;

 private:
  int fd_ = -1;
  std::string path_;
  std::string pending_;  // lines not yet written to the file
  bool regular_ = false;
  long long written_ = 0;     // bytes in the file
  long long whole_size_ = 0;  // bytes of the data sets finished
};

}  // namespace velor::text
