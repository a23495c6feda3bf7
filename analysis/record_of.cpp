/*
 * Builds the records handed on for a data set: one for a port analysed, one for a port whose file
 * was refused, and one for two-port averages. A port without results still gets a record, with NaN
 * for its numbers and the reason in fit_failure. Refused files share one opening phrase in that
 * reason, by which they can be told from fits that failed.
 */
#include "analysis/record_of.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace velor {

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // The error_code overload reports failure without throwing, and the path is then recorded as it
  // was given.
  return error ? path : absolute.string();
}

PortRecord PortRecordOf(const AnalysisResults& results, const MeasurementData& data, int iport,
                        int data_set, int plot_number, std::vector<std::string> warnings) {
  PortRecord record;
  record.data_set = data_set;
  record.port = iport;
  record.file = AbsolutePath(data.PORTDATA[static_cast<std::size_t>(iport)].path);
  record.points = results.N;
  record.frequency_unit = std::string(data.FUNIT.trimmed());
  record.plot_number = plot_number;
  // The fields that identify the port are filled before this test, so a failed fit can still be
  // traced to its file. The lossy flag, warnings and reading keep their defaults.
  if (results.fit_failed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    record.result = {nan, nan, nan, nan, nan, nan, nan, nan};
    record.detuned_magnitude = nan;
    record.fit_failure = results.fit_failure;
    return record;
  }
  record.result = PortResultOf(results, iport);
  record.lossy = results.LOSSY == 1;
  record.detuned_magnitude = results.ABSS11;
  record.warnings = std::move(warnings);
  record.reading = results.reading[static_cast<std::size_t>(iport)];
  return record;
}

namespace {
// Both the writer and the test of the reason use this phrase, which keeps them in step if it is
// reworded.
constexpr std::string_view kNotRead = "THE FILE COULD NOT BE READ";
}  // namespace

std::string NotReadReason(const FileRefusal& refusal) {
  // A line number of zero or less means no line is named, and the reason follows the phrase
  // directly.
  const std::string where =
      refusal.line > 0 ? " (LINE " + std::to_string(refusal.line) + ")" : std::string();
  return std::string(kNotRead) + where + ": " + refusal.reason;
}

bool IsNotReadReason(std::string_view fit_failure) { return fit_failure.starts_with(kNotRead); }

PortRecord RefusedPortRecord(const FileRefusal& refusal, int data_set) {
  PortRecord record;
  record.data_set = data_set;
  // A refusal without a positive port number is recorded under port 1.
  record.port = refusal.port > 0 ? refusal.port : 1;
  record.file = AbsolutePath(refusal.path);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  record.result = {nan, nan, nan, nan, nan, nan, nan, nan};
  record.detuned_magnitude = nan;
  record.fit_failure = NotReadReason(refusal);
  return record;
}

AveragesRecord AveragesRecordOf(const AnalysisWork& work, const MeasurementData& data,
                                int data_set) {
  AveragesRecord record;
  record.data_set = data_set;
  // One path stands for both ports: that of port 1.
  record.file = AbsolutePath(data.PORTDATA[1].path);
  record.QL = work.QLAV;
  record.DQL = work.DQLAV;
  record.Q0 = work.Q0AV;
  record.DQ0 = work.DQ0AV;
  record.K1 = work.K1C;
  record.DK1 = work.DK1C;
  record.K2 = work.K2C;
  record.DK2 = work.DK2C;
  return record;
}

}  // namespace velor
