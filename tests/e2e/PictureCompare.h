#pragma once

#include <filesystem>

namespace zrtest {

// How far two pictures of one page lie apart, on 8 x 8 blocks of their grey levels (0-255),
// so that text edges drawn by different rasterisers count little while anything moved,
// missing or extra counts much.
struct PictureDistance {
  bool comparable = false;  // both read, of one size
  double meanBlock = 0;     // the mean of the block differences
  double worstBlock = 0;    // the largest block difference
  double farBlocks = 0;     // the share of blocks that differ by more than a quarter
};

PictureDistance ComparePng(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace zrtest
