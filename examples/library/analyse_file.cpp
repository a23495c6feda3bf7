// Reads a Touchstone file and prints each port's loaded and unloaded Q with
// their bounds: velor as a library.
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
    for (const std::string& warning : port.warnings) std::printf("  %s\n", warning.c_str());
  }
  if (results.averages) {
    std::printf("averages: QL = %.1f +- %.1f, Q0 = %.1f +- %.1f\n", results.averages->QL,
                results.averages->DQL, results.averages->Q0, results.averages->DQ0);
  }
  return 0;
}
