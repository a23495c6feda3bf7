// Reading speed of the measurement reader: 1610-point one- and two-port
// files and a 10 001-point one-port file, loaded as the driver loads them. Reported as
// bytes of file text per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "driver/program_state.h"
#include "input/reader.h"
#include "platform/null_platform.h"

namespace {

// A Touchstone file of `points` points around 2.45 GHz, written as an
// analyser writes it: comments, the option line, one point per line.
std::string MakeTouchstoneFile(const std::string& name, int values_per_point, int points) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::ofstream out(path, std::ios::binary);
  out << "! velor reading benchmark\n! " << points << " points\n# GHZ S MA R 50\n";
  for (int i = 1; i <= points; ++i) {
    out << 2.4 + 0.0001 * i;
    for (int v = 1; v < values_per_point; v += 2) {
      out << "  " << 0.5 + 0.0002 * i << "  " << -180.0 + 0.2 * i;
    }
    out << '\n';
  }
  return path.string();
}

void Read(benchmark::State& bench, int input_type, bool two_port, int values_per_point,
          const char* name, int points = 1610) {
  const std::string path = MakeTouchstoneFile(name, values_per_point, points);
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  auto state = std::make_unique<velor::ProgramState>();
  state->settings.INPUTTYPE = input_type;
  state->settings.TWOPORT = two_port;
  velor::platform::NullPlatform::Options quiet;
  quiet.files.push_back(path);
  quiet.repeat_last = true;
  quiet.keep_lines = false;
  velor::platform::NullPlatform platform(quiet);
  const velor::RefusalQuestion give_up = [](const velor::FileRefusal&) {
    return velor::AfterRefusal::kGiveUp;
  };
  bool read = true;
  for (auto _ : bench) {
    read = velor::LOAD(state->settings, state->measurement, state->reader, state->file, platform,
                       give_up)
               .read();
    benchmark::DoNotOptimize(state->measurement.PORTDATA[1].NPOINTS);
  }
  if (!read || state->measurement.PORTDATA[1].NPOINTS != points) {
    bench.SkipWithError("the file was not read whole");
  }
  // Bytes of the file per load, though a two-port load reads the file once
  // per port.
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * bytes);
  std::filesystem::remove(path);
}

void BM_ReadOnePortFile(benchmark::State& bench) { Read(bench, 4, false, 3, "velor_bench.s1p"); }
void BM_ReadTwoPortFile(benchmark::State& bench) { Read(bench, 5, true, 9, "velor_bench.s2p"); }

void BM_Read10001PointFile(benchmark::State& bench) {
  Read(bench, 4, false, 3, "velor_bench_10001.s1p", 10001);
}

BENCHMARK(BM_ReadOnePortFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTwoPortFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read10001PointFile)->Unit(benchmark::kMicrosecond);

}  // namespace
