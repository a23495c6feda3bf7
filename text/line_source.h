#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace velor::text {

// A source of text lines for the free-form reader and the measurement reader.
// ReadLine stores the next line without its line end (LF, CR LF or a lone CR
// at the end of the line) and returns false at the end of the source.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual bool ReadLine(std::string& line) = 0;
};

// One fixed-length text held in memory, read as a single line.
class TextLineSource final : public LineSource {
 public:
  explicit TextLineSource(std::string_view text) : text_(text) {}
  bool ReadLine(std::string& line) override;

 private:
  std::string_view text_;
  bool done_ = false;
};

// A text file read line by line from its first line. Any bytes are accepted;
// a line has no length limit.
class FileLineSource final : public LineSource {
 public:
  FileLineSource() = default;
  FileLineSource(const FileLineSource&) = delete;
  FileLineSource& operator=(const FileLineSource&) = delete;
  ~FileLineSource() override;

  // Opens the file for reading; on failure returns false and sets error()
  // to the system's reason.
  bool Open(const std::string& path);
  void Close();
  bool is_open() const { return file_ != nullptr; }
  bool ReadLine(std::string& line) override;
  // True when reading failed for a reason other than the end of the file.
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string error_;
  std::vector<char> buffer_;  // read ahead; the unread part is [begin_, end_)
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace velor::text
