#pragma once

namespace velor {

// Brings the angle x (radians) into the range -PI to PI in place, by whole
// turns of 2*PI, each step rounded to 32 bits; exactly +-PI stays as it is.
// A value that is not finite is left unchanged.
void CLIP(float& x);

}  // namespace velor
