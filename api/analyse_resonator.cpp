#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "analysis/velor.h"
#include "driver/program_state.h"
#include "platform/null_platform.h"
#include "velor/velor.h"

namespace velor {
namespace {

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

std::string NumberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

void CheckPort(const Measurement& m) {
  if (m.frequencies.size() != m.values.size()) {
    throw std::invalid_argument(
        "frequencies and values must be of one length (an entry per "
        "point), not " +
        std::to_string(m.frequencies.size()) + " and " + std::to_string(m.values.size()));
  }
  if (!m.full_values.empty() && m.full_values.size() != m.values.size()) {
    throw std::invalid_argument("full_values must be empty or of the length of values (" +
                                std::to_string(m.values.size()) + "), not " +
                                std::to_string(m.full_values.size()));
  }
  if (m.frequencies.size() > static_cast<std::size_t>(MAXPOINTS)) {
    throw std::invalid_argument("frequencies hold " + std::to_string(m.frequencies.size()) +
                                " points; the analysis holds at most " + std::to_string(MAXPOINTS));
  }
  for (std::size_t i = 0; i < m.frequencies.size(); ++i) {
    if (!std::isfinite(m.frequencies[i])) {
      throw std::invalid_argument("frequencies must be finite numbers, not " +
                                  NumberText(m.frequencies[i]) + " (point " +
                                  std::to_string(i + 1) + ")");
    }
  }
  if (m.kind != ValueKind::kReflection && m.kind != ValueKind::kImpedance) {
    throw std::invalid_argument("kind must be ValueKind::kReflection or kImpedance, not " +
                                std::to_string(static_cast<int>(m.kind)));
  }
  CheckReferenceImpedance(m.reference_impedance);
  if (m.frequency_unit.size() > 3) {
    throw std::invalid_argument(
        "frequency_unit holds at most 3 characters (a label such as "
        "GHZ), not '" +
        m.frequency_unit.substr(0, 20) + (m.frequency_unit.size() > 20 ? "...'" : "'"));
  }
}

void Check(std::span<const Measurement> ports, const FitOptions& options) {
  if (!(options.fit_band == 0.0 || (std::isfinite(options.fit_band) && options.fit_band > 0.0))) {
    throw std::invalid_argument(
        "fit_band must be 0 (the whole sweep) or a finite number of "
        "loaded bandwidths above 0, not " +
        NumberText(options.fit_band));
  }
  if (ports.empty() || ports.size() > 2) {
    throw std::invalid_argument("ports must be one or two measurements of one resonator, not " +
                                std::to_string(ports.size()));
  }
  for (const Measurement& m : ports) CheckPort(m);
  if (ports.size() == 2 && ports[0].kind != ports[1].kind) {
    throw std::invalid_argument("kind must be the same for both ports");
  }
}

void Fill(MeasurementSet& set, const Measurement& m) {
  set.NPOINTS = static_cast<std::int32_t>(m.frequencies.size());
  set.MakeRoom(set.NPOINTS);
  for (std::size_t i = 0; i < m.frequencies.size(); ++i) {
    set.FREQ[i + 1] = m.frequencies[i];
    set.DATARE[i + 1] = m.values[i].real();
    set.DATAIM[i + 1] = m.values[i].imag();
  }
  set.full_values.assign(1, {});
  for (std::size_t i = 0; i < m.full_values.size(); ++i) {
    set.StoreFullValue(static_cast<int>(i + 1), m.full_values[i]);
  }
  set.path = m.file;
}

}  // namespace

int MaxPoints() { return MAXPOINTS; }

ResonatorResults AnalyseResonator(std::span<const Measurement> ports, const FitOptions& options) {
  Check(ports, options);
  auto state = std::make_unique<ProgramState>();
  RunSettings& settings = state->settings;
  const bool impedance = ports[0].kind == ValueKind::kImpedance;
  settings.INPUTTYPE = impedance ? 2 : 1;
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
  for (PortRecord& record : results.ports) record.plot_number = 0;
  return results;
}

}  // namespace velor
