#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "analysis/results_record.h"
#include "results/results_format.h"

namespace velor::results {

// A results file: one record per analysed port and per set of two-port
// averages, each written and pushed to the file as soon as it is complete,
// so that a run that stops keeps what it did. A JSON array is closed after
// every record where the file allows it (a regular file), so it is always
// whole. A write that fails throws FatalError naming the file and the
// system's reason.
class ResultsFile final : public ResultsObserver {
 public:
  // Creates or replaces the file and writes what precedes the first record
  // (the CSV header, the array's opening). On failure returns null and sets
  // `error` to a message naming the file.
  static std::unique_ptr<ResultsFile> Create(const std::string& path, ResultsFormat format,
                                             std::string& error);

  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;
  ~ResultsFile() override;

  void PortAnalysed(const PortRecord& record) override;
  void AveragesFormed(const AveragesRecord& record) override;

  // Finishes the file (the array's end where it was not yet written) and
  // closes it; throws FatalError when that fails. Harmless when closed.
  void Close();

  const std::string& path() const { return path_; }

 private:
  ResultsFile(std::FILE* file, std::string path, ResultsFormat format);
  void WriteRecord(const std::string& csv_row, const std::string& json_object);
  void Write(const std::string& text);
  void Fail(int error_number);

  std::FILE* file_;
  std::string path_;
  ResultsFormat format_;
  bool seekable_;
  int records_ = 0;
};

}  // namespace velor::results
