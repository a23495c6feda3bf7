// Fuzz target: the measurement reader LOAD on arbitrary file bytes, with
// every input type, one and two ports, Retry and Abort answers to read
// errors, and two loads in a row on the same reader state. See
// load_input.h for the layout of the input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <system_error>

#include "driver/program_state.h"
#include "driver/read_error_box.h"
#include "fuzz/fuzz_platform.h"
#include "fuzz/load_input.h"
#include "input/reader.h"

namespace {

// The number of files the process has open, or -1 where the system does not
// tell.
long OpenFiles() {
  std::error_code error;
  std::filesystem::directory_iterator fds("/proc/self/fd", error);
  if (error) return -1;
  return static_cast<long>(std::distance(fds, std::filesystem::directory_iterator()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velor::fuzz::LoadInput input;
  if (!velor::fuzz::DecodeLoadInput(data, size, input)) return 0;

  auto state = std::make_unique<velor::ProgramState>();
  velor::fuzz::FuzzPlatform platform(velor::fuzz::Answers(input));
  velor::fuzz::PrepareRun(input, *state);
  const long open_before = OpenFiles();
  const int loads = input.two_data_sets ? 2 : 1;
  // Read errors are shown and answered as the driver does.
  const velor::RefusalQuestion ask = [&platform](const velor::FileRefusal& refusal) {
    return velor::AskAfterRefusal(refusal, platform);
  };
  for (int i = 0; i < loads && !state->settings.LOADCANCELLED; ++i) {
    if (!velor::LOAD(state->settings, state->measurement, state->reader, state->file, platform, ask)
             .read()) {
      state->settings.LOADCANCELLED = true;
    }
    velor::fuzz::CheckLoaded(*state);
    // No measurement file stays open once LOAD returns.
    velor::fuzz::Check(OpenFiles() == open_before, "LOAD left a file open");
  }
  return 0;
}
