/*
 * Copies one port's points, fitted curve and circle out of the working arrays into a PortTrace.
 * The analysed points are gathered first; with a fit band, the port's full point list is then
 * rebuilt and matched against them to mark the band. A failed fit returns early without model,
 * circle or resonance; otherwise the model is evaluated at each point kept.
 */
#include "analysis/port_trace.h"

#include <algorithm>
#include <cmath>

#include "analysis/complex_arith.h"
#include "analysis/fitted_model.h"

namespace velor {
namespace {

std::complex<double> ToStd(const Complex32& value) { return {value.re, value.im}; }

}  // namespace

PortTrace TracePort(const RunSettings& settings, const MeasurementData& data,
                    const AnalysisResults& results, const AnalysisWork& work,
                    const PortRecord& record) {
  PortTrace trace;
  trace.plot_number = record.plot_number;
  trace.data_set = record.data_set;
  trace.port = record.port;
  trace.frequency_unit = record.frequency_unit;
  // For a unit of blanks alone this erase empties the string, and the next one then starts at npos
  // + 1 = 0, which is valid on an empty string.
  trace.frequency_unit.erase(0, trace.frequency_unit.find_first_not_of(' '));
  trace.frequency_unit.erase(trace.frequency_unit.find_last_not_of(' ') + 1);
  const bool fitted = record.fit_failure.empty() && !results.fit_failed;
  if (record.reading.used) trace.reading = record.reading.description;

  // The points analysed (the band's, with one); the arrays are sized to the
  // largest port analysed yet.
  const auto stored = std::min(results.W.size(), work.F.size()) - 1;
  // Points start at index 1, so arrays of 202 elements hold at most 201 of them.
  const int count = std::clamp(static_cast<int>(results.N), 0, static_cast<int>(stored));
  std::vector<double> analysed_f;
  std::vector<Complex32> analysed_w;
  for (int i = 1; i <= count; ++i) {
    analysed_f.push_back(work.F[static_cast<std::size_t>(i)]);
    analysed_w.push_back(results.W[static_cast<std::size_t>(i)]);
  }

  trace.band = record.reading.used && record.reading.band;
  if (trace.band && (record.port == 1 || record.port == 2)) {
    // Every point of the file, prepared as the analysis prepares it; the
    // band's points are a subsequence of them, in the file's order.
    const MeasurementSet& port = data.PORTDATA[static_cast<std::size_t>(record.port)];
    const int points = std::clamp(
        port.NPOINTS, 0,
        static_cast<int>(std::min({port.FREQ.size(), port.DATARE.size(), port.DATAIM.size()})) - 1);
    const bool impedance = settings.INPUTTYPE == 2 || settings.INPUTTYPE == 3;
    const float RC = settings.RC;
    std::size_t next = 0;
    for (int i = 1; i <= points; ++i) {
      const auto at = static_cast<std::size_t>(i);
      Complex32 w{port.DATARE[at], port.DATAIM[at]};
      // An impedance becomes a reflection coefficient: with RC = 50, 100 + 0i gives 50 / 150 =
      // 0.333. The result must equal the analysed value exactly, as the band test below compares
      // with ==.
      if (impedance) w = Div(Complex32{w.re - RC, w.im}, Complex32{w.re + RC, w.im});
      // One forward walk is enough because both lists keep the file's order. next moves only on a
      // match, so if it ends short of analysed_f.size(), some analysed point was not found.
      const bool in_band = next < analysed_f.size() && analysed_f[next] == port.FREQ[at] &&
                           analysed_w[next].re == w.re && analysed_w[next].im == w.im;
      if (in_band) ++next;
      trace.frequency.push_back(port.FREQ[at]);
      trace.measured.push_back(ToStd(w));
      trace.in_band.push_back(in_band);
    }
    // The file's points do not hold the band (they should): the band alone.
    if (next != analysed_f.size()) {
      trace.frequency.clear();
      trace.measured.clear();
      trace.in_band.clear();
    }
  }
  // Taken without a band, for a port number other than 1 or 2, or after the lists were cleared
  // above: the analysed points stand alone, all marked as in the band.
  if (trace.frequency.empty()) {
    for (std::size_t i = 0; i < analysed_f.size(); ++i) {
      trace.frequency.push_back(analysed_f[i]);
      trace.measured.push_back(ToStd(analysed_w[i]));
      trace.in_band.push_back(true);
    }
  }
  if (!fitted) return trace;
  trace.model = [model = FittedModelOf(results, work, record.port)](double f) {
    return model.At(f);
  };
  for (const double f : trace.frequency) trace.fitted.push_back(trace.model(f));
  // A diameter that is NaN, infinite or not positive leaves the field at 0, which means no circle.
  if (std::isfinite(work.DQC) && work.DQC > 0.0F) {
    trace.circle_centre = ToStd(work.QCEN);
    trace.circle_diameter = work.DQC;
  }
  if (record.reading.used) {
    trace.FL = record.reading.FL;
    trace.QL = record.reading.QL;
  } else {
    trace.FL = record.result.FL;
    trace.QL = record.result.QL;
  }
  return trace;
}

}  // namespace velor
