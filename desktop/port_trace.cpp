#include "desktop/port_trace.h"

#include <algorithm>
#include <cmath>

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
  const auto stored = std::min({results.W.size(), work.F.size(), work.Z.size()}) - 1;
  const int count = std::clamp(static_cast<int>(results.N), 0, static_cast<int>(stored));
  const bool fitted = record.fit_failure.empty() && !results.fit_failed;
  // The model W(z) = (A1 z + A2) / (1 + A3 z) at the normalised frequency of
  // the last fit iteration.
  const std::complex<double> a1 = Widen(results.A[1]);
  const std::complex<double> a2 = Widen(results.A[2]);
  const std::complex<double> a3 = Widen(results.A[3]);
  for (int i = 1; i <= count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    trace.frequency.push_back(work.F[index]);
    trace.measured.push_back(Widen(results.W[index]));
    if (fitted) {
      const double z = work.Z[index].re;
      trace.fitted.push_back((a1 * z + a2) / (1.0 + a3 * z));
    }
  }
  if (fitted && std::isfinite(work.DQC) && work.DQC > 0.0F) {
    trace.circle_centre = Widen(work.QCEN);
    trace.circle_diameter = work.DQC;
  }
  return trace;
}

}  // namespace velor::qt
