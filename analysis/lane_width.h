#pragma once

namespace velor {

// Which vectors a sum over lanes runs in: the widest the processor has, or
// 128-bit ones, which every x86-64 has (and tests compare with the widest).
enum class LaneWidth { kWidest, kNarrow };

inline bool WideLanes(LaneWidth width) {
  return width == LaneWidth::kWidest && __builtin_cpu_supports("avx2");
}

}  // namespace velor
