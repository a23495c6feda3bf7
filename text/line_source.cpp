/*
 * Feeds text to a reader one line at a time, either from a single text in memory or from a file
 * read in large blocks. For a file, Open prepares the buffer, ReadLine hands out lines from the
 * unread range and refills it when it runs dry, and Close drops what is left. A read error lasts
 * until the next Open.
 */
#include "text/line_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace velor::text {

bool TextLineSource::ReadLine(std::string& line) {
  if (done_) return false;
  line.assign(text_);
  done_ = true;
  return true;
}

FileLineSource::~FileLineSource() { Close(); }

bool FileLineSource::Open(const std::string& path) {
  Close();
  failed_ = false;
  error_.clear();
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    error_ = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  // A directory opens on some systems but cannot be read as text.
  struct stat status {};
  if (fstat(fileno(file_), &status) == 0 && S_ISDIR(status.st_mode)) {
    Close();
    error_ = std::strerror(EISDIR);
    return false;
  }
  buffer_.resize(kBufferSize);
  begin_ = end_ = 0;
  return true;
}

void FileLineSource::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  begin_ = end_ = 0;
}

bool FileLineSource::ReadLine(std::string& line) {
  line.clear();
  if (file_ == nullptr || failed_) return false;
  // Set once this call has taken bytes, so "a\nb" gives "a", then "b", then false.
  bool any = false;
  for (;;) {
    if (begin_ < end_) {
      any = true;
      const char* first = buffer_.data() + begin_;
      const auto* newline = static_cast<const char*>(std::memchr(first, '\n', end_ - begin_));
      if (newline != nullptr) {
        line.append(first, static_cast<std::size_t>(newline - first));
        begin_ = static_cast<std::size_t>(newline - buffer_.data()) + 1;
        break;
      }
      // No line end in the buffer: keep this part and refill, so a line can span several blocks.
      line.append(first, end_ - begin_);
      begin_ = end_;
    }
    errno = 0;
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    begin_ = 0;
    end_ = got;
    if (got == 0) {
      if (std::ferror(file_) != 0) {
        failed_ = true;
        error_ = std::strerror(errno != 0 ? errno : EIO);
        return false;
      }
      if (!any) return false;  // the end of the file
      break;                   // a last line without a line end
    }
  }
  // Done after the loop, since the CR and its LF may fall into different blocks.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace velor::text
