#include "input/measurement_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "input/text_encoding.h"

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
      text.reserve(static_cast<std::size_t>(status.st_size) + 1);
    }
  }

  // Read in blocks, watching the length of each line, so that a source
  // without line ends stops at the line bound, not at memory's end. A line
  // ends at LF, CR LF or CR, as TextLines splits it.
  // Each block is read into a buffer left uninitialised and appended: a
  // string grown by a block would first fill it with zeros.
  std::size_t line_start = 0;
  std::int64_t lines = 1;
  const std::unique_ptr<char[]> block(new char[kBlock]);
  for (;;) {
    const std::size_t old_size = text.size();
    errno = 0;
    const std::size_t got = std::fread(block.get(), 1, kBlock, file.get());
    text.append(block.get(), got);
    for (std::size_t i = old_size; i < text.size(); ++i) {
      const char c = text[i];
      if (c != '\n' && c != '\r') continue;
      if (c == '\n' && i > 0 && text[i - 1] == '\r' && line_start == i) {
        line_start = i + 1;  // the LF of a CR LF: the line ended at the CR
        continue;
      }
      if (i - line_start > kMaxMeasurementLineBytes) {
        return Refusal{lines, "a line longer than " + SizeText(kMaxMeasurementLineBytes)};
      }
      line_start = i + 1;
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
  if (const auto encoding = WideEncodingOf(text)) {
    return Refusal{0, "the file is written in " + std::string(*encoding) +
                          ", not as bytes of text: save it as ASCII or UTF-8"};
  }
  return text;
}

bool TextLines::Next(std::string_view& line) {
  if (next_ >= text_.size()) return false;
  // A plain scan: find_first_of looks each character up in the set.
  std::size_t end = next_;
  while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
  line = text_.substr(next_, end - next_);
  next_ = end + 1;
  if (end < text_.size() && text_[end] == '\r' && next_ < text_.size() && text_[next_] == '\n') {
    ++next_;
  }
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
