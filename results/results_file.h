#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "analysis/results_observer.h"
#include "results/record_fields.h"
#include "results/results_format.h"
#include "text/outcome.h"

namespace velor::results {

// A results file: one record per analysed port and per set of two-port
// averages, each pushed to the file as soon as it is complete, so that a run
// that stops keeps what it did. Each record reaches the file whole or not at
// all: it goes out in one write, and a write that fails or falls short cuts
// a regular file back to the last whole record, then throws FatalError
// naming the file and the system's reason. A JSON array is closed after
// every record where the file allows it (a regular file), so it is always
// whole. A file removed during the run stops it, since every later record
// would go nowhere.
class ResultsFile final : public ResultsObserver {
 public:
  // Opens the file for the run: locks it (flock) before it is cut, so a
  // second run on the same file, or a run that writes it as its report, is
  // refused without touching it; then empties it and writes what precedes
  // the first record (the CSV header, the array's opening). Refused with a
  // message naming the file.
  // `records` chooses the CSV columns: those of the classic run's records,
  // or of a transmission or notch run's.
  static Outcome<std::unique_ptr<ResultsFile>> Create(const std::string& path, ResultsFormat format,
                                                      RunRecords records = RunRecords::kReflection);
  // Records written to a stream the run does not own (standard output for
  // `--results -`); `name` is how messages call it.
  static Outcome<std::unique_ptr<ResultsFile>> OnStream(
      std::ostream& out, std::string name, ResultsFormat format,
      RunRecords records = RunRecords::kReflection);
  // Records written to an open descriptor the run does not own (standard
  // output); it is neither locked nor closed.
  static Outcome<std::unique_ptr<ResultsFile>> OnDescriptor(
      int fd, std::string name, ResultsFormat format, RunRecords records = RunRecords::kReflection);

  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;
  ~ResultsFile() override;

  void PortAnalysed(const PortRecord& record, const TraceSource& trace) override;
  void AveragesFormed(const AveragesRecord& record) override;
  // A transmission or notch resonator, in a file made for those records.
  void S21Analysed(const S21Record& record, const TraceSource& trace) override;

  // Finishes the file (the array's end where it was not yet written) and
  // closes it; throws FatalError when that fails. Harmless when closed.
  void Close();

  const std::string& path() const { return path_; }

 private:
  ResultsFile(int fd, bool owned, std::ostream* stream, std::string path, ResultsFormat format,
              RunRecords records);
  static Outcome<std::unique_ptr<ResultsFile>> Start(std::unique_ptr<ResultsFile> file);
  // Puts `text` after the last whole record, with `tail` (what closes the
  // file, kept after each record) behind it.
  void Append(const std::string& text, const std::string& tail);
  void WriteRecord(const std::string& record_text);
  [[noreturn]] void Fail(const std::string& reason);
  void CheckStillThere();

  int fd_ = -1;
  bool owned_ = false;  // the descriptor is the file's own: closed at the end
  std::ostream* stream_ = nullptr;
  std::string path_;
  ResultsFormat format_;
  RunRecords run_records_;
  bool seekable_ = false;
  bool open_ = true;
  long long whole_end_ = 0;  // bytes of the records written whole, before the tail
  std::string tail_;         // what follows them in the file
  int records_ = 0;
};

}  // namespace velor::results
