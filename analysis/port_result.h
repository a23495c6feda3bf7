#pragma once

namespace velor {

// One port's results, as the report and the plot speak of them: the loaded
// and unloaded Q, the coupling coefficient and their error bounds, the lossy
// coupling value and the loaded resonant frequency (in the unit of the
// measurement file).
struct PortResult {
  float QL = 0.0F;
  float DQL = 0.0F;
  float Q0 = 0.0F;
  float DQ0 = 0.0F;
  float K = 0.0F;
  float DK = 0.0F;
  float KS = 0.0F;
  float FL = 0.0F;
};

}  // namespace velor
