// The whole velor command over many one-port files of 1601 points, with
// short reports and SVG plots: the time of a run of 1000 files, and the peak
// memory of runs of 100 and of 1000 files, each in a child process, which
// must not grow with the number of files. And the same run without plots
// beside a bare fgets and strtod read of the files.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/headless_run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 1601;
constexpr int kFiles = 1000;

// Discards what is written to it.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string Number(double value, int digits) {
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
  return std::string(buf, end);
}

// A one-port resonator, Q0 10000 and coupling 0.9 at 5 GHz, with a ripple
// that stands for noise.
std::string ResonatorFile() {
  std::string text = "! bench resonator\n# GHZ S RI R 50\n";
  const double f0 = 5.0;
  const double q0 = 10000;
  const double k = 0.9;
  const double half = 4 * f0 * (1 + k) / q0;
  for (int i = 0; i < kPoints; ++i) {
    const double f = f0 - half + 2 * half * i / (kPoints - 1);
    const double d = q0 * (f / f0 - f0 / f);
    // (k - 1 - j d) / (1 + k + j d)
    const double den = (1 + k) * (1 + k) + d * d;
    const double re = ((k - 1) * (1 + k) - d * d) / den + 0.001 * std::sin(i * 0.7);
    const double im = (-d * (1 + k) - (k - 1) * d) / den + 0.001 * std::cos(i * 1.3);
    text += Number(f, 9) + " " + Number(re, 7) + " " + Number(im, 7) + "\n";
  }
  return text;
}

// A folder with kFiles copies of the file and a folder for the plots.
class Workspace {
 public:
  Workspace() : dir_(fs::temp_directory_path() / ("velor-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir_ / "plots");
    const std::string text = ResonatorFile();
    for (int i = 0; i < kFiles; ++i) {
      const fs::path path = dir_ / ("r" + std::to_string(i) + ".s1p");
      std::ofstream(path, std::ios::binary) << text;
      files_.push_back(path.string());
    }
  }
  ~Workspace() { fs::remove_all(dir_); }

  // velor's arguments for the first `count` files.
  std::vector<std::string> Arguments(int count) const {
    std::vector<std::string> args = {"--input-type",  "s1p",
                                     "--report",      "short",
                                     "--report-file", (dir_ / "OUT.DAT").string(),
                                     "--plot-dir",    (dir_ / "plots").string()};
    args.insert(args.end(), files_.begin(), files_.begin() + count);
    return args;
  }

 private:
  fs::path dir_;
  std::vector<std::string> files_;
};

int Run(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  NullBuffer null;
  std::ostream out(&null);
  std::ostream err(&null);
  return velor::RunHeadless(views, "1765875907", out, err);
}

// Peak resident memory in kB of a child process that runs velor over
// `count` files; -1 when the run failed.
long PeakMemoryOfRun(const Workspace& workspace, int count) {
  const std::vector<std::string> args = workspace.Arguments(count);
  const pid_t pid = fork();
  if (pid == 0) _exit(Run(args));
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

void BM_VelorRun1000Files(benchmark::State& state) {
  const Workspace workspace;
  const std::vector<std::string> args = workspace.Arguments(kFiles);
  for (auto _ : state) {
    if (Run(args) != 0) state.SkipWithError("the run failed");
  }
  state.counters["files"] = kFiles;
  state.counters["peak_kB_100_files"] = static_cast<double>(PeakMemoryOfRun(workspace, 100));
  state.counters["peak_kB_1000_files"] = static_cast<double>(PeakMemoryOfRun(workspace, kFiles));
}
BENCHMARK(BM_VelorRun1000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor for the run: the same files read with fgets and strtod, every
// number converted and nothing else done.
double BareRead(const std::vector<std::string>& files) {
  double sum = 0.0;
  std::vector<char> line(4096);
  for (const std::string& path : files) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nan("");
    while (std::fgets(line.data(), static_cast<int>(line.size()), file) != nullptr) {
      if (line[0] == '!' || line[0] == '#') continue;
      char* at = line.data();
      for (int k = 0; k < 3; ++k) sum += std::strtod(at, &at);
    }
    std::fclose(file);
  }
  return sum;
}

// The whole run with a short report, without plots (plots:0) and with each
// file's Smith chart written (plots:1), side by side with the bare read of
// the same files in each iteration: `run_over_bare_read` is the ratio of the
// two times (the target is at most 1.3 without plots, 2 with them).
void BM_VelorRunAgainstBareRead(benchmark::State& state) {
  const Workspace workspace;
  std::vector<std::string> args = workspace.Arguments(kFiles);
  if (state.range(0) == 0) args.insert(args.begin(), "--no-plots");
  const std::vector<std::string> files(args.end() - kFiles, args.end());
  // The processor time of this thread, user and system: on a shared machine
  // it is steadier than the wall clock.
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  };
  double run_seconds = 0.0;
  double bare_seconds = 0.0;
  for (auto _ : state) {
    const double t0 = now();
    benchmark::DoNotOptimize(BareRead(files));
    const double t1 = now();
    if (Run(args) != 0) state.SkipWithError("the run failed");
    const double t2 = now();
    bare_seconds += t1 - t0;
    run_seconds += t2 - t1;
    state.SetIterationTime(t2 - t1);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["bare_read_ms"] = 1000.0 * bare_seconds / n;
  state.counters["run_over_bare_read"] = run_seconds / bare_seconds;
}
BENCHMARK(BM_VelorRunAgainstBareRead)
    ->ArgName("plots")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
