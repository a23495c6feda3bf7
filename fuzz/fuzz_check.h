#pragma once

#include <cstdio>
#include <cstdlib>

namespace velor::fuzz {

// Stops the fuzzer with a finding when a property of the code under test
// does not hold: libFuzzer keeps the input that caused it.
inline void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

}  // namespace velor::fuzz
