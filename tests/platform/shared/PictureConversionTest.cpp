/*
 * Tests the conversion of premultiplied ARGB pixels to a TIFF in memory by letting libtiff decode
 * the result. The converter returns a block and its size; the caller copies the bytes out and then
 * hands the block back to ReleasePaintlibBuffer.
 */
#include "platform/shared/PictureConversion.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "platform/shared/Exceptions.h"
#include "support/TempDir.h"

namespace {

// Premultiplied ARGB words: opaque red, half-transparent green, transparent, opaque white.
const std::vector<uint32_t> kPixels = {0xFFFF0000u, 0x80008000u, 0x00000000u, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF808080u};

// The file read back by libtiff itself, as unassociated ABGR words (TIFFReadRGBAImage).
std::vector<uint32_t> ReadBack(const std::string& bytes, int& width, int& height) {
  // TIFFOpen works on a path, so the bytes go through a file in a temporary folder. An empty
  // vector stands for a failure to open or decode, which the caller's size check turns into a test
  // failure.
  zrtest::TempDir dir;
  zrtest::WriteFile(dir.file("p.tif"), bytes);
  TIFF* tiff = TIFFOpen(dir.file("p.tif").c_str(), "r");
  if (!tiff) return {};
  uint32_t w = 0, h = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
  // libtiff's plain TIFFReadRGBAImage puts the origin at the bottom left. Asking for top left
  // makes raster[i] line up with kPixels[i].
  const int ok = TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
  TIFFClose(tiff);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return ok ? raster : std::vector<uint32_t>();
}

TEST(ConvertRAW2TIFF, WritesThePixelsRowAfterRow) {
  uint32_t size = 0;
  void* block = fbl::ConvertRAW2TIFF(kPixels.data(), 3, 2, size);
  ASSERT_NE(block, nullptr);
  const std::string bytes(static_cast<const char*>(block), size);
  fbl::ReleasePaintlibBuffer(block);
  int width = 0, height = 0;
  const std::vector<uint32_t> raster = ReadBack(bytes, width, height);
  ASSERT_EQ(raster.size(), 6u);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // In ABGR words red and blue trade places against the ARGB input, so 0xFFFF0000 comes back as
  // 0xFF0000FF.
  EXPECT_EQ(raster[0], 0xFF0000FFu);  // ABGR: red
  EXPECT_EQ(TIFFGetA(raster[1]), 0x80u);
  EXPECT_EQ(TIFFGetA(raster[2]), 0u);
  EXPECT_EQ(raster[3], 0xFFFFFFFFu);
  EXPECT_EQ(raster[4], 0xFFFF0000u);  // blue
  EXPECT_EQ(raster[5], 0xFF808080u);
}

TEST(ConvertRAW2TIFF, RefusesPicturesWithoutPixels) {
  // The start value 7 lets the last size check tell a cleared size from an untouched one. The call
  // with width 40000 has only six pixels behind it, so it must be refused before a row is read.
  uint32_t size = 7;
  EXPECT_THROW(fbl::ConvertRAW2TIFF(nullptr, 3, 2, size), fbl::xException);
  EXPECT_THROW(fbl::ConvertRAW2TIFF(kPixels.data(), 0, 2, size), fbl::xException);
  EXPECT_THROW(fbl::ConvertRAW2TIFF(kPixels.data(), 3, -1, size), fbl::xException);
  EXPECT_THROW(fbl::ConvertRAW2TIFF(kPixels.data(), 40000, 1, size), fbl::xException);
  EXPECT_EQ(size, 0u);
  fbl::ReleasePaintlibBuffer(nullptr);
}

}  // namespace
