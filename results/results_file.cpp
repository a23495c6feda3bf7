#include "results/results_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "results/record_fields.h"
#include "results/record_text.h"
#include "text/fatal_error.h"

namespace velor::results {
namespace {

// A JSON array as the file holds it between records: "[\n" first, each
// record after ",\n", and the closing "\n]\n" that is written after each
// record and stepped back over before the next.
constexpr std::string_view kArrayOpen = "[\n";
constexpr std::string_view kArrayClose = "\n]\n";

}  // namespace

std::unique_ptr<ResultsFile> ResultsFile::Create(const std::string& path, ResultsFormat format,
                                                 std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create the results file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<ResultsFile> results(new ResultsFile(file, path, format));
  try {
    if (format == ResultsFormat::kCsv) results->Write(CsvHeader() + "\r\n");
    if (format == ResultsFormat::kJson) {
      results->Write(std::string(kArrayOpen));
      if (results->seekable_) results->Write("]\n");
    }
    if (std::fflush(file) != 0) results->Fail(errno);
  } catch (const FatalError& e) {
    error = e.what();
    return nullptr;
  }
  return results;
}

ResultsFile::ResultsFile(std::FILE* file, std::string path, ResultsFormat format)
    : file_(file), path_(std::move(path)), format_(format) {
  struct stat status {};
  seekable_ = fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
}

ResultsFile::~ResultsFile() {
  try {
    Close();
  } catch (const FatalError&) {
    // Closing on the way out of a stopped run: the stop's message counts.
  }
}

void ResultsFile::PortAnalysed(const PortRecord& record) {
  const std::vector<Field> fields = FieldsOf(record);
  WriteRecord(format_ == ResultsFormat::kCsv ? CsvRow(fields) : std::string(),
              format_ == ResultsFormat::kCsv ? std::string() : JsonObject(fields));
}

void ResultsFile::AveragesFormed(const AveragesRecord& record) {
  const std::vector<Field> fields = FieldsOf(record);
  WriteRecord(format_ == ResultsFormat::kCsv ? CsvRow(fields) : std::string(),
              format_ == ResultsFormat::kCsv ? std::string() : JsonObject(fields));
}

void ResultsFile::WriteRecord(const std::string& csv_row, const std::string& json_object) {
  if (file_ == nullptr) return;
  switch (format_) {
    case ResultsFormat::kCsv:
      Write(csv_row + "\r\n");
      break;
    case ResultsFormat::kJsonLines:
      Write(json_object + "\n");
      break;
    case ResultsFormat::kJson: {
      if (seekable_) {
        // Step back over the closing written after the last record.
        const long back = records_ == 0 ? 2 : static_cast<long>(kArrayClose.size());
        if (std::fseek(file_, -back, SEEK_END) != 0) Fail(errno);
      }
      Write((records_ == 0 ? std::string() : std::string(",\n")) + json_object);
      if (seekable_) Write(std::string(kArrayClose));
      break;
    }
  }
  ++records_;
  if (std::fflush(file_) != 0) Fail(errno);
}

void ResultsFile::Write(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
}

void ResultsFile::Fail(int error_number) {
  throw FatalError("cannot write the results file " + path_ + ": " +
                   std::strerror(error_number != 0 ? error_number : EIO));
}

void ResultsFile::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  int error_number = 0;
  if (format_ == ResultsFormat::kJson && !seekable_) {
    const std::string close = records_ == 0 ? "]\n" : std::string(kArrayClose);
    if (std::fwrite(close.data(), 1, close.size(), file) != close.size()) error_number = errno;
  }
  file_ = nullptr;
  if (std::fclose(file) != 0 && error_number == 0) error_number = errno;
  if (error_number != 0) Fail(error_number);
}

}  // namespace velor::results
