#include "results/results_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "results/record_fields.h"
#include "results/record_text.h"
#include "text/fatal_error.h"

namespace velor::results {
namespace {

// A JSON array as a regular file holds it between records: "[\n" first, each
// record after ",\n", and the closing "\n]\n" after the last one, written
// over by the next record together with its own closing.
constexpr std::string_view kArrayOpen = "[\n";
constexpr std::string_view kEmptyArrayClose = "]\n";
constexpr std::string_view kArrayClose = "\n]\n";

std::string SystemReason(int error_number) {
  return std::strerror(error_number != 0 ? error_number : EIO);
}

// Writes all of `text` at `offset` (or at the descriptor's position when
// `offset` is negative); returns 0 or the system's reason.
int WriteAll(int fd, std::string_view text, long long offset) {
  std::size_t done = 0;
  while (done < text.size()) {
    errno = 0;
    const ssize_t n = offset < 0
                          ? ::write(fd, text.data() + done, text.size() - done)
                          : ::pwrite(fd, text.data() + done, text.size() - done,
                                     static_cast<off_t>(offset + static_cast<long long>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return errno != 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

Outcome<std::unique_ptr<ResultsFile>> ResultsFile::Create(const std::string& path,
                                                          ResultsFormat format,
                                                          RunRecords records) {
  errno = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    return Refusal{0, "cannot create the results file " + path + ": " + SystemReason(errno)};
  // Locked before it is emptied: the run that holds it keeps its records.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return Refusal{0, "cannot create the results file " + path +
                          ": another run is writing it (wait for that run to end, or name "
                          "another results file)"};
  }
  std::unique_ptr<ResultsFile> file(new ResultsFile(fd, true, nullptr, path, format, records));
  errno = 0;
  if (file->seekable_ && ::ftruncate(fd, 0) != 0) {
    return Refusal{0, "cannot create the results file " + path + ": " + SystemReason(errno)};
  }
  return Start(std::move(file));
}

Outcome<std::unique_ptr<ResultsFile>> ResultsFile::OnStream(std::ostream& out, std::string name,
                                                            ResultsFormat format,
                                                            RunRecords records) {
  return Start(
      std::unique_ptr<ResultsFile>(new ResultsFile(-1, false, &out, name, format, records)));
}

Outcome<std::unique_ptr<ResultsFile>> ResultsFile::OnDescriptor(int fd, std::string name,
                                                                ResultsFormat format,
                                                                RunRecords records) {
  return Start(
      std::unique_ptr<ResultsFile>(new ResultsFile(fd, false, nullptr, name, format, records)));
}

Outcome<std::unique_ptr<ResultsFile>> ResultsFile::Start(std::unique_ptr<ResultsFile> file) {
  try {
    switch (file->format_) {
      case ResultsFormat::kCsv:
        file->Append(CsvHeader(file->run_records_) + "\r\n", "");
        break;
      case ResultsFormat::kJson:
        file->Append(std::string(kArrayOpen), std::string(kEmptyArrayClose));
        break;
      case ResultsFormat::kJsonLines:
        break;
    }
  } catch (const FatalError& e) {
    return Refusal{0, e.what()};
  }
  return file;
}

ResultsFile::ResultsFile(int fd, bool owned, std::ostream* stream, std::string path,
                         ResultsFormat format, RunRecords records)
    : fd_(fd),
      owned_(owned),
      stream_(stream),
      path_(std::move(path)),
      format_(format),
      run_records_(records) {
  struct stat status {};
  seekable_ = owned_ && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}

ResultsFile::~ResultsFile() {
  try {
    Close();
  } catch (const FatalError&) {
    // Closing on the way out of a stopped run: the stop's message counts.
  }
}

void ResultsFile::PortAnalysed(const PortRecord& record, const TraceSource& /*trace*/) {
  const std::vector<Field> fields = FieldsOf(record);
  WriteRecord(format_ == ResultsFormat::kCsv ? CsvRow(fields) : JsonObject(fields));
}

void ResultsFile::AveragesFormed(const AveragesRecord& record) {
  const std::vector<Field> fields = FieldsOf(record);
  WriteRecord(format_ == ResultsFormat::kCsv ? CsvRow(fields) : JsonObject(fields));
}

void ResultsFile::S21Analysed(const S21Record& record, const TraceSource& /*trace*/) {
  const std::vector<Field> fields = FieldsOf(record);
  WriteRecord(format_ == ResultsFormat::kCsv ? CsvRow(fields, run_records_) : JsonObject(fields));
}

void ResultsFile::WriteRecord(const std::string& record_text) {
  if (!open_) return;
  switch (format_) {
    case ResultsFormat::kCsv:
      Append(record_text + "\r\n", "");
      break;
    case ResultsFormat::kJsonLines:
      Append(record_text + "\n", "");
      break;
    case ResultsFormat::kJson:
      Append((records_ == 0 ? std::string() : std::string(",\n")) + record_text,
             std::string(kArrayClose));
      break;
  }
  ++records_;
}

void ResultsFile::Append(const std::string& text, const std::string& tail) {
  if (stream_ != nullptr) {
    // The tail of a stream is written when it closes.
    stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
    stream_->flush();
    if (!*stream_) Fail(SystemReason(errno));
    tail_ = tail;
    return;
  }
  if (!seekable_) {
    if (const int reason = WriteAll(fd_, text, -1); reason != 0) Fail(SystemReason(reason));
    tail_ = tail;
    return;
  }
  // The record and the new tail in one write, over the old tail: the file
  // holds either the records before or the records with this one.
  const std::string whole = text + tail;
  if (const int reason = WriteAll(fd_, whole, whole_end_); reason != 0) {
    // Back to the last whole record: the old tail fits in the space it had.
    static_cast<void>(WriteAll(fd_, tail_, whole_end_));
    static_cast<void>(
        ::ftruncate(fd_, static_cast<off_t>(whole_end_ + static_cast<long long>(tail_.size()))));
    Fail(SystemReason(reason));
  }
  whole_end_ += static_cast<long long>(text.size());
  tail_ = tail;
  CheckStillThere();
}

void ResultsFile::CheckStillThere() {
  // Writes to a file removed during the run still succeed, but end up
  // nowhere: every later record would be lost without a word.
  struct stat status {};
  if (::fstat(fd_, &status) == 0 && status.st_nlink == 0) {
    Fail("the file was removed during the run");
  }
}

void ResultsFile::Fail(const std::string& reason) {
  throw FatalError("cannot write the results file " + path_ + ": " + reason);
}

void ResultsFile::Close() {
  if (!open_) return;
  open_ = false;
  std::string reason;
  // A stream or a pipe gets the array's end once, when the run is over.
  if (format_ == ResultsFormat::kJson && !seekable_) {
    const std::string_view close = records_ == 0 ? kEmptyArrayClose : kArrayClose;
    if (stream_ != nullptr) {
      stream_->write(close.data(), static_cast<std::streamsize>(close.size()));
      stream_->flush();
      if (!*stream_) reason = SystemReason(errno);
    } else if (const int error = WriteAll(fd_, close, -1); error != 0) {
      reason = SystemReason(error);
    }
  }
  if (owned_) {
    if (reason.empty() && seekable_) {
      struct stat status {};
      if (::fstat(fd_, &status) == 0 && status.st_nlink == 0) {
        reason = "the file was removed during the run";
      }
    }
    errno = 0;
    if (::close(fd_) != 0 && reason.empty()) reason = SystemReason(errno);
  }
  if (!reason.empty()) Fail(reason);
}

}  // namespace velor::results
