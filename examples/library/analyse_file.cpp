// Reads a Touchstone file and prints each port's loaded and unloaded Q with
// their bounds, and for a two-port resonator its own values, the weighted
// averages: velor as a library.
//
//   analyse_file examples/one_port.s1p
//   analyse_file examples/two_port.s2p

#include <velor/velor.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: analyse_file FILE.s1p|FILE.s2p\n");
    return 2;
  }
  const std::string path = argv[1];
  const bool two_port = path.ends_with(".s2p");
  const velor::MeasurementFile file = velor::ReadMeasurementFile(
      path, two_port ? velor::InputType::kTouchstone2 : velor::InputType::kTouchstone1);
  if (!file.ok()) {
    std::fprintf(stderr, "analyse_file: %s\n", file.error->message.c_str());
    return 1;
  }
  const velor::ResonatorResults results = velor::AnalyseResonator(file.ports);
  for (const velor::PortRecord& port : results.ports) {
    if (!port.fit_failure.empty()) {
      std::printf("port %d: %s\n", port.port, port.fit_failure.c_str());
      continue;
    }
    const velor::PortResult& r = port.result;
    std::printf("port %d: FL = %.9g %s, QL = %.1f +- %.1f, Q0 = %.1f +- %.1f, K = %.6f +- %.6f\n",
                port.port, r.FL, port.frequency_unit.c_str(), r.QL, r.DQL, r.Q0, r.DQ0, r.K, r.DK);
    for (std::string warning : port.warnings) {
      // The report words its warnings for port 1; port 2 measures S22.
      if (const auto at = warning.find("S11"); port.port == 2 && at != std::string::npos) {
        warning.replace(at, 3, "S22");
      }
      std::printf("  %s\n", warning.c_str());
    }
  }
  if (results.averages) {
    // A two-port resonator's own values: each port's Q0 and K above count
    // the other port's coupling as loss, so these are the ones to compare
    // with the resonator's true Q0 and couplings.
    const velor::AveragesRecord& a = *results.averages;
    std::printf(
        "resonator (weighted averages): QL = %.1f +- %.1f, Q0 = %.1f +- %.1f, "
        "K1 = %.6f +- %.6f, K2 = %.6f +- %.6f\n",
        a.QL, a.DQL, a.Q0, a.DQ0, a.K1, a.DK1, a.K2, a.DK2);
  }
  return 0;
}
