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
  if (fd_ < 0) return;
  // A failure here has no one to tell.
  try {
    Flush();
  } catch (const FatalError&) {
  }
  ::close(fd_);
}

void ReportFile::Open(const std::string& path) {
  if (fd_ >= 0) Close();
  path_ = path;
  pending_.clear();
  written_ = 0;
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
  if (regular_ && ::ftruncate(fd, 0) != 0) {
    const std::string reason = SystemReason();
    ::close(fd);
    throw FatalError("Cannot create the report file " + path + ": " + reason);
  }
  fd_ = fd;
}

void ReportFile::Close() {
  if (fd_ < 0) return;
  Flush();
  errno = 0;
  const int status = ::close(fd_);
  fd_ = -1;
  if (status != 0) {
    throw FatalError("Cannot close the report file " + path_ + ": " + SystemReason());
  }
}

void ReportFile::WriteLine(std::string_view line) {
  if (fd_ < 0) {
    throw FatalError("The report file " + path_ + " is not open");
  }
  // Kept until Flush or MarkWhole: a system call and a status call per line
  // cost more than the analysis of the data set.
  pending_.append(line).append("\r\n");
}

void ReportFile::Flush() {
  if (fd_ < 0) return;
  std::size_t done = 0;
  while (done < pending_.size()) {
    errno = 0;
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string reason = SystemReason();
      pending_.erase(0, done);
      throw FatalError("Cannot write the report file " + path_ + ": " + reason);
    }
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
  pending_.clear();
  // Writes to a file removed during the run still succeed, but end up
  // nowhere: the report would be lost without a word.
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && status.st_nlink == 0) {
    throw FatalError("Cannot write the report file " + path_ +
                     ": the file was removed during the run");
  }
}

void ReportFile::MarkWhole() {
  if (fd_ < 0) return;
  Flush();
  whole_size_ = written_;
}

void ReportFile::DiscardPart() noexcept {
  if (fd_ < 0) return;
  pending_.clear();
  if (regular_ && whole_size_ > 0) {
    static_cast<void>(::ftruncate(fd_, whole_size_));
  } else if (regular_) {
    // Nothing whole to keep: the file goes, if the name still leads to it.
    struct stat open_file {};
    struct stat named {};
    if (::fstat(fd_, &open_file) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino) {
      ::unlink(path_.c_str());
    }
  }
  ::close(fd_);
  fd_ = -1;
}

}  // namespace velor::text
