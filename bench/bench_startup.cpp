// The velor command's start, paired with a bare process's: each iteration
// starts /bin/true and then velor, so both meet the same load of a shared
// machine. `extra_ms` is the median of velor's wall time beyond the bare
// process's over the pairs, `extra_cpu_ms` the median of its processor time
// (user and system, from the child's resource usage) beyond the bare one's;
// the target for both is under 1 ms; `cpu_over_bare` is the median ratio of
// the two processor times. On a loaded machine the wall times wait for a
// processor, and the processor times are the steadier figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Cost {
  double wall_seconds = 0.0;
  double cpu_seconds = 0.0;
  bool ok = false;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

// Runs `args` with standard output and error sent to /dev/null.
Cost Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Cost cost;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

double Median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Pairs of starts: the time reported is velor's; the counters give what it
// costs beyond the bare process started just before it.
void Paired(benchmark::State& state, const std::vector<std::string>& velor_args) {
  const std::vector<std::string> bare = {"/bin/true"};
  std::vector<double> bare_wall;
  std::vector<double> extra_wall;
  std::vector<double> extra_cpu;
  std::vector<double> cpu_ratio;
  for (auto _ : state) {
    const Cost base = Spawn(bare);
    const Cost run = Spawn(velor_args);
    if (!base.ok || !run.ok) {
      state.SkipWithError("a process failed");
      return;
    }
    state.SetIterationTime(run.wall_seconds);
    bare_wall.push_back(base.wall_seconds);
    extra_wall.push_back(run.wall_seconds - base.wall_seconds);
    extra_cpu.push_back(run.cpu_seconds - base.cpu_seconds);
    if (base.cpu_seconds > 0.0) cpu_ratio.push_back(run.cpu_seconds / base.cpu_seconds);
  }
  state.counters["bare_ms"] = 1000.0 * Median(bare_wall);
  state.counters["extra_ms"] = 1000.0 * Median(extra_wall);
  state.counters["extra_cpu_ms"] = 1000.0 * Median(extra_cpu);
  state.counters["cpu_over_bare"] = Median(cpu_ratio);
}

void BM_VersionAgainstBareProcess(benchmark::State& state) {
  Paired(state, {VELOR_COMMAND, "--version"});
}

// One example file of 201 points, analysed with its Smith chart written to
// a scratch folder, and without plots.
void BM_OneFileAgainstBareProcess(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("velor-start-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::string> args = {VELOR_COMMAND, "--input-type",
                                   "s1p",         "--plot-dir",
                                   dir.string(),  VELOR_SOURCE_DIR "/examples/one_port.s1p"};
  if (state.range(0) == 0) args.insert(args.begin() + 1, "--no-plots");
  Paired(state, args);
  fs::remove_all(dir);
}

BENCHMARK(BM_VersionAgainstBareProcess)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OneFileAgainstBareProcess)
    ->ArgName("plots")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
