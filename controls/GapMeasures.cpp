#include "controls/GapMeasures.h"

#include <cstdint>

#include "platform/shared/Value.h"

namespace {

// The smallest gap over the other controls that `counts` accepts; 64 bits, so that positions
// and sizes anywhere in the int32 range cannot overflow.
template <class Counts>
int MinGap(const std::vector<LT::I_LControl*>& controls, LT::I_LControl* control, Counts counts) {
  if (!control) return -1;
  const LT::LPoint at = control->get_Position();
  const LT::LSize size = control->get_Size();
  int64_t gap = -1;
  for (LT::I_LControl* other : controls) {
    if (other == control || !other) continue;
    const LT::LPoint top = other->get_Position();
    const int64_t end = int64_t{top.y} + other->get_Size().height;  // one past its last row
    if (!counts(top.x, end, at, size)) continue;
    const int64_t g = at.y - end;
    if (gap < 0 || g < gap) gap = g;
  }
  return fbl::SaturateToInt32(gap);
}

}  // namespace

int GetMinGapAbove(const std::vector<LT::I_LControl*>& controls, LT::I_LControl* control) {
  return MinGap(controls, control, [](int32_t, int64_t end, LT::LPoint at, LT::LSize) { return end - 1 <= at.y; });
}

int GetMinGapAboveOverlapping(const std::vector<LT::I_LControl*>& controls, LT::I_LControl* control) {
  return MinGap(controls, control, [](int32_t left, int64_t end, LT::LPoint at, LT::LSize size) {
    return left < int64_t{at.x} + size.width && end - 1 < at.y;
  });
}
