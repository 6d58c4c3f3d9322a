#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zrtest {

// A binary PGM (P5) or PPM (P6) picture with 8-bit samples, as djpeg, convert and pdftoppm write.
struct PnmImage {
  int width = 0;
  int height = 0;
  int channels = 0;  // 1 grey, 3 RGB
  std::vector<uint8_t> samples;

  const uint8_t* At(int x, int y) const { return samples.data() + (static_cast<size_t>(y) * width + x) * channels; }
};

// False when the file is missing or not such a picture.
bool ReadPnm(const std::filesystem::path& path, PnmImage& image);

}  // namespace zrtest
