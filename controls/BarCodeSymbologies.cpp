#include "controls/BarCodeSymbologies.h"

#include <algorithm>
#include <array>

namespace {

// zint's code of each "symbology" value, in value order (legacy zint names: 13 EANX, 16 EAN128,
// 29 RSS14 and so on, which zint still accepts).
constexpr std::array<int32_t, kBarCodeSymbologyCount> kSymbologies = {
    1,  20, 60, 23, 2,  3,  4,  6,  7,  18, 129, 8,  9,  25, 21, 22, 28, 89, 50, 13, 16, 72, 69, 47,
    75, 55, 84, 56, 51, 53, 82, 40, 52, 32, 87,  34, 37, 85, 29, 30, 31, 49, 58, 71, 116, 97, 92, 90,
};

constexpr std::array<int32_t, 8> kMatrix = {55, 56, 58, 71, 84, 92, 97, 116};

}  // namespace

int32_t ZintSymbologyOf(int32_t value) {
  if (value < 0 || value >= kBarCodeSymbologyCount) return kZintCode128;
  return kSymbologies[static_cast<size_t>(value)];
}

bool IsMatrixSymbology(int32_t symbology) {
  return std::find(kMatrix.begin(), kMatrix.end(), symbology) != kMatrix.end();
}
