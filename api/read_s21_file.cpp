#include "api/read_s21_file.h"

#include <complex>
#include <vector>

#include "analysis/record_of.h"
#include "input/file_refusal.h"
#include "input/s21_sweep_file.h"

namespace velor::api {
namespace {

// A sweep of S21 and, from a two-port file, S11 and S22: the ports of a
// transmission or notch resonator, in double precision with the single
// values beside them.
Measurement SweepPort(const std::vector<double>& f, const std::vector<std::complex<double>>& values,
                      ValueKind kind, const S21SweepData& sweep, const std::string& path) {
  Measurement m;
  m.frequencies = f;
  m.values.assign(values.begin(), values.end());
  m.full_values = values;
  m.kind = kind;
  m.frequency_unit = sweep.frequency_unit;
  m.file = AbsolutePath(path);
  return m;
}

}  // namespace

MeasurementFile ReadS21File(const std::string& path) {
  MeasurementFile file;
  const Outcome<S21SweepData> read = ReadS21Sweep(path, false);
  if (!read) {
    const FileRefusal refusal =
        FileRefusal::Of(path, read.refusal(), FileRefusal::Kind::kUnreadable);
    file.error = ReadError{refusal.path, refusal.line, refusal.reason, refusal.Message()};
    return file;
  }
  const S21SweepData& sweep = *read;
  if (!sweep.reading_note.empty()) file.messages.push_back(sweep.reading_note);
  file.ports.push_back(SweepPort(sweep.f, sweep.s21, ValueKind::kS21, sweep, path));
  if (!sweep.s11.empty() && !sweep.s22.empty()) {
    file.ports.push_back(SweepPort(sweep.f, sweep.s11, ValueKind::kReflection, sweep, path));
    file.ports.push_back(SweepPort(sweep.f, sweep.s22, ValueKind::kReflection, sweep, path));
  }
  return file;
}

}  // namespace velor::api
