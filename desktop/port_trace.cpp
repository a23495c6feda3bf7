#include "desktop/port_trace.h"

#include <algorithm>
#include <cmath>

#include "analysis/fractional_fit.h"

namespace velor::qt {
namespace {

std::complex<double> Widen(const Complex32& value) { return {value.re, value.im}; }

}  // namespace

PortTrace TracePort(const ProgramState& state, const PortRecord& record) {
  const AnalysisResults& results = state.results;
  const AnalysisWork& work = state.work;
  PortTrace trace;
  trace.plot_number = record.plot_number;
  trace.data_set = record.data_set;
  trace.port = record.port;
  trace.frequency_unit = record.frequency_unit;
  trace.frequency_unit.erase(0, trace.frequency_unit.find_first_not_of(' '));
  trace.frequency_unit.erase(trace.frequency_unit.find_last_not_of(' ') + 1);

  // The point arrays are sized to the largest port analysed yet.
  const auto stored = std::min(results.W.size(), work.F.size()) - 1;
  const int count = std::clamp(static_cast<int>(results.N), 0, static_cast<int>(stored));
  const bool fitted = record.fit_failure.empty() && !results.fit_failed;
  for (int i = 1; i <= count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    trace.frequency.push_back(work.F[index]);
    trace.measured.push_back(Widen(results.W[index]));
    if (fitted) trace.fitted.push_back(FittedValueAt(results, work, work.F[index]));
  }
  if (fitted && std::isfinite(work.DQC) && work.DQC > 0.0F) {
    trace.circle_centre = Widen(work.QCEN);
    trace.circle_diameter = work.DQC;
  }
  return trace;
}

}  // namespace velor::qt
