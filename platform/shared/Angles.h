#pragma once

#include <numbers>

namespace fbl {

// Angles in definitions are degrees; cairo, the SVG transforms and the trigonometry take
// radians.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

}  // namespace fbl
