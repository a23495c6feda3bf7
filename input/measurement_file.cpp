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

Outcome<std::string> ReadMeasurementFileText(const std::string& path) {
  errno = 0;
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return Refusal{
        0, std::string("cannot open the file: ") + std::strerror(errno != 0 ? errno : ENOENT)};
  }
  std::string text;
  struct stat status {};
  if (::fstat(::fileno(file.get()), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      return Refusal{0, std::string("cannot open the file: ") + std::strerror(EISDIR)};
    }
    // A plain file says its size before anything is read.
    if (S_ISREG(status.st_mode)) {
      if (static_cast<std::uint64_t>(status.st_size) > kMaxMeasurementFileBytes) {
        return Refusal{0, "the file is larger than " + SizeText(kMaxMeasurementFileBytes)};
      }
      text.reserve(static_cast<std::size_t>(status.st_size) + kBlock);
    }
  }

  // Read in blocks, watching the length of the line being read, so that a
  // source without line ends stops at the line bound, not at memory's end.
  std::size_t line_start = 0;
  std::int64_t lines = 1;
  for (;;) {
    const std::size_t old_size = text.size();
    text.resize(old_size + kBlock);
    errno = 0;
    const std::size_t got = std::fread(text.data() + old_size, 1, kBlock, file.get());
    text.resize(old_size + got);
    const char* const end = text.data() + text.size();
    for (const char* p = text.data() + old_size;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) !=
         nullptr;
         ++p) {
      line_start = static_cast<std::size_t>(p - text.data()) + 1;
      ++lines;
    }
    if (text.size() - line_start > kMaxMeasurementLineBytes) {
      return Refusal{lines, "a line longer than " + SizeText(kMaxMeasurementLineBytes)};
    }
    if (text.size() > kMaxMeasurementFileBytes) {
      return Refusal{0, "the file is larger than " + SizeText(kMaxMeasurementFileBytes)};
    }
    if (got < kBlock) break;
  }
  if (std::ferror(file.get()) != 0) {
    return Refusal{0,
                   std::string("cannot read the file: ") + std::strerror(errno != 0 ? errno : EIO)};
  }
  return text;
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
