/*
 * Maps a pen style number to its dash pattern; the arrays are static because the returned span
 * only refers to them.
 */
#include "LT/draw/LPen.h"

namespace LT {

std::span<const double> DashLengths(int32_t style) {
  static constexpr double kDash[] = {4, 4};
  static constexpr double kLongDash[] = {8, 8};
  static constexpr double kDot[] = {1, 3};
  static constexpr double kDashDot[] = {4, 4, 1, 4};
  static constexpr double kDashDotDot[] = {4, 4, 1, 2, 1, 4};
  switch (style) {
    case 1: return kDash;
    case 2: return kLongDash;
    case 3: return kDot;
    case 4: return kDashDot;
    case 5: return kDashDotDot;
    // LPen::kNone lands here too, so an empty result alone does not mean solid.
    default: return {};
  }
}

}  // namespace LT
