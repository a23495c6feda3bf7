// The text layer's speed: report lines through the formatted writer, and
// measurement files through the line source and the free-form reader.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/formatted_writer.h"
#include "text/free_form.h"
#include "text/line_source.h"

namespace {

using velor::Complex32;
using velor::Complex64;
using namespace velor::text;

// Counts what it is given, like a file that costs nothing.
class CountingSink final : public LineSink {
 public:
  void WriteLine(std::string_view line) override {
    ++lines;
    characters += line.size();
  }
  std::int64_t lines = 0;
  std::int64_t characters = 0;
};

// One line of each kind a long report holds.
void BM_ReportLineMix(benchmark::State& state) {
  const Format table = Format::Parse("(I6,4D13.5)");
  const Format pair = Format::Parse("(' ',2E14.6)");
  const Format one_e = Format::Parse("(' S2 =',E13.6)");
  const Format ql = Format::Parse("(' QL = ',F11.1,' +-',F11.1)");
  const Format freq = Format::Parse("(' FL = ',F10.6)");
  const Format es = Format::Parse("(' SUMW2 = ',ES15.8)");
  CountingSink sink;
  std::int64_t fields = 0;
  std::int32_t i = 0;
  for (auto _ : state) {
    const float x = 0.001F * static_cast<float>(i);
    WriteFormatted(sink, table, {i, Complex64{4.5e9 + i, -0.25 * x}, Complex64{x, 1e-5 * x}});
    WriteFormatted(sink, pair, {Complex32{x, -x}});
    WriteFormatted(sink, one_e, {x * 1e-3F});
    WriteFormatted(sink, ql, {12345.6F + x, 12.3F});
    WriteFormatted(sink, freq, {4.5 + 1e-7 * i});
    WriteFormatted(sink, es, {2.5e9F + x});
    fields += 5 + 2 + 1 + 2 + 1 + 1;
    ++i;
  }
  benchmark::DoNotOptimize(sink.characters);
  state.counters["fields"] =
      benchmark::Counter(static_cast<double>(fields), benchmark::Counter::kIsRate);
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(sink.lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReportLineMix);

// A 1610-point file of frequency, real and imaginary part, read point by
// point as the measurement reader does.
void BM_ReadMeasurementFile(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("velor_bench_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(path, std::ios::binary);
    out << "! frequency Re Im\r\n";
    for (int i = 0; i < 1610; ++i) {
      out << 4.5e9 + 1e5 * i << '\t' << -0.123456789 + 1e-4 * i << ", " << 0.987654321e-1 - 1e-5 * i
          << "\r\n";
    }
  }
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    FileLineSource source;
    if (!source.Open(path.string())) state.SkipWithError("cannot open the file");
    std::string header;
    source.ReadLine(header);
    double f = 0;
    float re = 0;
    float im = 0;
    int points = 0;
    while (ReadFreeForm(source, 3, {&f, &re, &im}) == ReadResult::kSuccess) ++points;
    benchmark::DoNotOptimize(points);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadMeasurementFile);

}  // namespace
