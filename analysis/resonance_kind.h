#pragma once

#include <optional>
#include <string_view>

namespace velor {

// How the resonator is coupled to the instrument, and so which quantity is
// measured and which model is fitted.
enum class ResonanceKind {
  kReflection,    // S11 or Zin at a port coupled to the resonator (the classic fit)
  kTransmission,  // S21 through a resonator between two couplings: a peak
  kNotch,         // S21 past a resonator side-coupled to a feedline: a dip
};

// "reflection", "transmission" or "notch".
constexpr std::string_view ResonanceKindName(ResonanceKind kind) {
  switch (kind) {
    case ResonanceKind::kReflection:
      return "reflection";
    case ResonanceKind::kTransmission:
      return "transmission";
    case ResonanceKind::kNotch:
      return "notch";
  }
  return {};
}

// The kind a name gives; nothing for any other text.
constexpr std::optional<ResonanceKind> ResonanceKindNamed(std::string_view name) {
  for (ResonanceKind kind :
       {ResonanceKind::kReflection, ResonanceKind::kTransmission, ResonanceKind::kNotch}) {
    if (ResonanceKindName(kind) == name) return kind;
  }
  return std::nullopt;
}

}  // namespace velor
