/*
 * Does the arithmetic between millimetres, device units, preview pixels and zoom, with each
 * floating-point result passing through ClampToInt32.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/PageSetup.h"

namespace {

// Saturates instead of overflowing, NaN to 0: a huge margin or zoom must not wrap around.
int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  // Casting a double outside the int32 range is undefined, so the clamp must come before the cast;
  // both bounds are exact in a double.
  return static_cast<int32_t>(std::clamp(std::trunc(value), kMin, kMax));
}

}  // namespace

int32_t ScaleToDevice(double millimetres, double scale) { return ClampToInt32(millimetres * scale); }

int32_t DeviceToMillimetres(int64_t units, double scale) {
  return scale == 0.0 ? 0 : ClampToInt32(static_cast<double>(units) / scale);
}

void ZPageSetup::GetOrientedSize(int64_t& width, int64_t& height) const {
  width = paperWidth;
  height = paperHeight;
  // Both comparisons are strict, so square paper is left alone; 840 by 1188 in landscape comes out
  // as 1188 by 840.
  const bool turn = orientation == kLandscape ? width < height : width > height;
  if (turn) std::swap(width, height);
}

int64_t ZPageSetup::OrientedWidth() const {
  int64_t width = 0;
  int64_t height = 0;
  GetOrientedSize(width, height);
  return width;
}

void ZPageSetup::PreviewFromZoom() {
  int64_t width = 0;
  int64_t height = 0;
  GetOrientedSize(width, height);
  const double zoom = previewZoom / 100.0;
  previewHeight = ClampToInt32(static_cast<double>(height) * zoom);
  previewWidth = ClampToInt32(static_cast<double>(width) * zoom);
}

void ZPageSetup::ZoomFromPreview() {
  int64_t width = 0;
  int64_t height = 0;
  GetOrientedSize(width, height);
  if (width == 0 || height == 0) return;
  // The smaller percentage wins, so the page at that zoom fits both sides: 594 high and 500 wide
  // on 840 by 1188 gives min(50, 59) = 50.
  const int64_t byHeight = int64_t{previewHeight} * 100 / height;
  const int64_t byWidth = int64_t{previewWidth} * 100 / width;
  previewZoom = static_cast<int32_t>(std::clamp<int64_t>(std::min(byHeight, byWidth), INT32_MIN, INT32_MAX));
}
