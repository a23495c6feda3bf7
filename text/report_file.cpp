#include "text/report_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
  whole_size_ = 0;
  errno = 0;
  // Locked before it is emptied: a second run on the same file must not
  // wipe out the report this one is writing.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw FatalError("Cannot create the report file " + path + ": " + SystemReason());
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    throw FatalError("Cannot create the report file " + path +
                     ": another run is writing it (wait for that run to end, or name another "
                     "report file)");
  }
  struct stat status {};
  regular_ = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  errno = 0;
  if ((regular_ && ::ftruncate(fd, 0) != 0) || (file_ = ::fdopen(fd, "wb")) == nullptr) {
    const std::string reason = SystemReason();
    ::close(fd);
    throw FatalError("Cannot create the report file " + path + ": " + reason);
  }
  // Unbuffered: each line goes to the file at once, and nothing is left in
  // a buffer to be written after the file has been cut back.
  std::setvbuf(file_, nullptr, _IONBF, 0);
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
  line_.assign(line).append("\r\n");
  errno = 0;
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) {
    throw FatalError("Cannot write the report file " + path_ + ": " + SystemReason());
  }
  // Buffered: a flush and a status call per line cost more than the analysis
  // of the data set. MarkWhole pushes each finished data set to the file.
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

void ReportFile::MarkWhole() {
  if (file_ == nullptr) return;
  Flush();
  const off_t end = ::lseek(::fileno(file_), 0, SEEK_CUR);
  if (end >= 0) whole_size_ = end;
}

void ReportFile::DiscardPart() noexcept {
  if (file_ == nullptr || !regular_) return;
  const int fd = ::fileno(file_);
  if (whole_size_ > 0) {
    static_cast<void>(::ftruncate(fd, whole_size_));
    return;
  }
  // Nothing whole to keep: the file goes, if the name still leads to it.
  struct stat open_file {};
  struct stat named {};
  if (::fstat(fd, &open_file) == 0 && ::stat(path_.c_str(), &named) == 0 &&
      open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino) {
    ::unlink(path_.c_str());
  }
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace velor::text
