#pragma once

namespace velor {

// The step of a chart's grid or axis: the one of 1, 2 or 5 times a power of
// ten nearest to `rough` (positive and finite).
double GridStep(double rough);

}  // namespace velor
