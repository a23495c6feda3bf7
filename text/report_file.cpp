#include "text/report_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "text/fatal_error.h"

namespace velor::text {
namespace {

std::string SystemReason() { return std::strerror(errno != 0 ? errno : EIO); }

}  // namespace

ReportFile::~ReportFile() {
  if (file_ != nullptr) std::fclose(file_);  // a failure here has no one to tell
}

void ReportFile::Open(const std::string& path) {
  if (file_ != nullptr) Close();
  path_ = path;
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    throw FatalError("Cannot create the report file " + path + ": " + SystemReason());
  }
}

void ReportFile::Close() {
  if (file_ == nullptr) return;
  errno = 0;
  const int status = std::fclose(file_);
  file_ = nullptr;
  if (status != 0) {
    throw FatalError("Cannot close the report file " + path_ + ": " + SystemReason());
  }
}

void ReportFile::WriteLine(std::string_view line) {
  if (file_ == nullptr) {
    throw FatalError("The report file " + path_ + " is not open");
  }
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2) {
    throw FatalError("Cannot write the report file " + path_ + ": " + SystemReason());
  }
  // Written through, so the report is in the file as it is produced.
  Flush();
}

void ReportFile::Flush() {
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fflush(file_) != 0) {
    throw FatalError("Cannot write the report file " + path_ + ": " + SystemReason());
  }
  // Writes to a file removed during the run still succeed, but end up
  // nowhere: the report would be lost without a word.
  struct stat status {};
  if (::fstat(::fileno(file_), &status) == 0 && status.st_nlink == 0) {
    throw FatalError("Cannot write the report file " + path_ +
                     ": the file was removed during the run");
  }
}

}  // namespace velor::text
