// Fuzz target: the measurement reader LOAD on arbitrary file bytes, with
// every input type, one and two ports, Retry and Abort answers to read
// errors, and two loads in a row on the same reader state. See
// load_input.h for the layout of the input.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzz_platform.h"
#include "fuzz/load_input.h"
#include "input/reader.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velor::fuzz::LoadInput input;
  if (!velor::fuzz::DecodeLoadInput(data, size, input)) return 0;

  auto state = std::make_unique<velor::ProgramState>();
  velor::fuzz::FuzzPlatform platform;
  velor::fuzz::PrepareRun(input, *state, platform);
  const int loads = input.two_data_sets ? 2 : 1;
  for (int i = 0; i < loads && !state->settings.LOADCANCELLED; ++i) {
    velor::LOAD(state->settings.LOADCANCELLED, state->settings, state->measurement, state->reader,
                state->file, platform);
    velor::fuzz::CheckLoaded(*state);
  }
  return 0;
}
