#include "input/measurement_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace velor {
namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr std::size_t kBlock = std::size_t{1} << 16;

std::string SizeText(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

bool MeasurementFileText::Read(const std::string& path) {
  text_.clear();
  error_.clear();
  error_line_ = 0;
  errno = 0;
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error_ = std::string("cannot open the file: ") + std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  struct stat status {};
  if (::fstat(::fileno(file.get()), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error_ = std::string("cannot open the file: ") + std::strerror(EISDIR);
      return false;
    }
    // A plain file says its size before anything is read.
    if (S_ISREG(status.st_mode)) {
      if (static_cast<std::uint64_t>(status.st_size) > kMaxMeasurementFileBytes) {
        error_ = "the file is larger than " + SizeText(kMaxMeasurementFileBytes);
        return false;
      }
      text_.reserve(static_cast<std::size_t>(status.st_size) + kBlock);
    }
  }

  // Read in blocks, watching the length of the line being read, so that a
  // source without line ends stops at the line bound, not at memory's end.
  std::size_t line_start = 0;
  std::int64_t lines = 1;
  for (;;) {
    const std::size_t old_size = text_.size();
    text_.resize(old_size + kBlock);
    errno = 0;
    const std::size_t got = std::fread(text_.data() + old_size, 1, kBlock, file.get());
    text_.resize(old_size + got);
    const char* const end = text_.data() + text_.size();
    for (const char* p = text_.data() + old_size;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) !=
         nullptr;
         ++p) {
      line_start = static_cast<std::size_t>(p - text_.data()) + 1;
      ++lines;
    }
    if (text_.size() - line_start > kMaxMeasurementLineBytes) {
      error_ = "a line longer than " + SizeText(kMaxMeasurementLineBytes);
      error_line_ = lines;
      text_ = std::string();
      return false;
    }
    if (text_.size() > kMaxMeasurementFileBytes) {
      error_ = "the file is larger than " + SizeText(kMaxMeasurementFileBytes);
      text_ = std::string();
      return false;
    }
    if (got < kBlock) break;
  }
  if (std::ferror(file.get()) != 0) {
    error_ = std::string("cannot read the file: ") + std::strerror(errno != 0 ? errno : EIO);
    text_ = std::string();
    return false;
  }
  return true;
}

bool TextLines::Next(std::string_view& line) {
  if (next_ >= text_.size()) return false;
  const std::size_t end = std::min(text_.find('\n', next_), text_.size());
  line = text_.substr(next_, end - next_);
  next_ = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++number_;
  last_ = line;
  return true;
}

bool TextLines::ReadLine(std::string& line) {
  std::string_view view;
  if (!Next(view)) {
    line.clear();
    return false;
  }
  line.assign(view);
  return true;
}

}  // namespace velor
