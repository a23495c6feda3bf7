#include "cli/s21_run.h"

#include <ostream>
#include <variant>

#include "analysis/s21_fit.h"
#include "analysis/s21_report.h"
#include "input/s21_sweep_file.h"

namespace velor {

int RunS21(const CommandLine& line, std::ostream& out, std::ostream& err) {
  int status = 0;
  for (const std::string& file : line.config.files) {
    const auto read = ReadS21Sweep(file, line.use_s12);
    if (const auto* reason = std::get_if<std::string>(&read)) {
      out.flush();
      err << "velor: " << *reason << '\n';
      status = 1;
      continue;
    }
    const S21SweepData& sweep = std::get<S21SweepData>(read);
    const auto fitted = FitS21(line.resonance, sweep.f, sweep.s21);
    std::vector<std::string> lines;
    if (const auto* failure = std::get_if<S21FitFailure>(&fitted)) {
      lines = S21FailureLines(*failure, file);
      status = 1;
    } else {
      lines = S21ReportLines(std::get<S21Fit>(fitted), file, sweep.frequency_unit);
    }
    for (const std::string& text : lines) out << text << '\n';
  }
  out.flush();
  if (!out) status = 1;
  return status;
}

}  // namespace velor
