/*
 * Runs the classic analysis on reflection or impedance ports held in memory. AnalyseReflection
 * lets Check refuse unusable input, copies the ports into a fresh program state with Fill and
 * calls VELOR, which hands its records to a Collector. Those records are the whole result: nothing
 * is read back from the report, the plots or the state.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "analysis/velor.h"
#include "api/kind_analyses.h"
#include "api/measurement_checks.h"
#include "driver/program_state.h"
#include "platform/null_platform.h"

namespace velor::api {
namespace {

// Gathers the records while VELOR runs, ports in the order they are reported. It holds only a
// reference, so the results must outlive it. The averages stay absent unless AveragesFormed is
// called.
class Collector final : public ResultsObserver {
 public:
  explicit Collector(ResonatorResults& results) : results_(results) {}
  void PortAnalysed(const PortRecord& record, const TraceSource& /*trace*/) override {
    results_.ports.push_back(record);
  }
  void AveragesFormed(const AveragesRecord& record) override { results_.averages = record; }
  void S21Analysed(const S21Record& /*record*/, const TraceSource& /*trace*/) override {}

 private:
  ResonatorResults& results_;
};

void Check(std::span<const Measurement> ports, const FitOptions& options) {
  // Zero is let through on its own as the whole sweep. NaN, infinity and -1 fail both halves and
  // are refused.
  if (!(options.fit_band == 0.0 || (std::isfinite(options.fit_band) && options.fit_band > 0.0))) {
    throw std::invalid_argument(
        "fit_band must be 0 (the whole sweep) or a finite number of "
        "loaded bandwidths above 0, not " +
        MessageNumber(options.fit_band));
  }
  if (ports.empty() || ports.size() > 2) {
    throw std::invalid_argument("ports must be one or two measurements of one resonator, not " +
                                std::to_string(ports.size()));
  }
  for (std::size_t p = 0; p < ports.size(); ++p) {
    const std::string name = ports.size() == 1 ? "" : "port " + std::to_string(p + 1);
    CheckMeasurement(ports[p], name);
    // CheckMeasurement accepts all three value kinds, so S21 has to be turned away here.
    if (ports[p].kind == ValueKind::kS21) {
      throw std::invalid_argument(ArgumentName("kind", name) +
                                  " must be ValueKind::kReflection or kImpedance for a "
                                  "reflection resonator, not kS21 (ResonanceKind::kTransmission "
                                  "or kNotch fits S21)");
    }
  }
  // A run has a single INPUTTYPE, taken from the first port, so mixed kinds could not be
  // expressed.
  if (ports.size() == 2 && ports[0].kind != ports[1].kind) {
    throw std::invalid_argument("kind must be the same for both ports");
  }
}

// Copies into arrays that count from 1: frequencies[0] goes to FREQ[1]. It relies on Check having
// run, since it reads values at each index of frequencies.
void Fill(MeasurementSet& set, const Measurement& m) {
  set.NPOINTS = static_cast<std::int32_t>(m.frequencies.size());
  // Room must be made first, because the loop writes by index.
  set.MakeRoom(set.NPOINTS);
  for (std::size_t i = 0; i < m.frequencies.size(); ++i) {
    set.FREQ[i + 1] = m.frequencies[i];
    set.DATARE[i + 1] = m.values[i].real();
    set.DATAIM[i + 1] = m.values[i].imag();
  }
  // Starts again with slot 0 alone, so that point 1 falls at index 1 and no full values remain
  // when the port brings none.
  set.full_values.assign(1, {});
  for (std::size_t i = 0; i < m.full_values.size(); ++i) {
    set.StoreFullValue(static_cast<int>(i + 1), m.full_values[i]);
  }
  set.path = m.file;
}

}  // namespace

ResonatorResults AnalyseReflection(std::span<const Measurement> ports, const FitOptions& options) {
  Check(ports, options);
  auto state = std::make_unique<ProgramState>();
  RunSettings& settings = state->settings;
  const bool impedance = ports[0].kind == ValueKind::kImpedance;
  settings.INPUTTYPE = impedance ? 2 : 1;
  // The run has one reference impedance and one frequency unit, both taken from the first port.
  settings.RC = static_cast<float>(ports[0].reference_impedance);
  settings.ONEPORT = ports.size() == 1;
  settings.TWOPORT = ports.size() == 2;
  settings.OUTPUTLEVEL = 1;
  settings.NPLOT = 1;
  for (std::size_t p = 0; p < ports.size(); ++p) Fill(state->measurement.PORTDATA[p + 1], ports[p]);
  state->measurement.FUNIT = ports[0].frequency_unit;

  ResonatorResults results;
  Collector collector(results);
  text::DroppedLines no_report;
  NoPlots no_plots;
  platform::NullPlatform platform;
  VELOR(settings.OUTPUTLEVEL, settings, state->measurement, state->results, state->work, no_report,
        platform, no_plots, options, RecordDestination{&collector, 1});
  // No plots are kept here, so a record must not refer to one.
  for (PortRecord& record : results.ports) record.plot_number = 0;
  return results;
}

}  // namespace velor::api
