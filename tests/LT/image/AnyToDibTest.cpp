// The device-independent bitmap of a picture: the same pixels as a BMP file in one block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PictureFixtures.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/PictureConversion.h"

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

TEST(ConvertAny2DIB, GivesABmpFileOfThePicture) {
  zrtest::SurfacePtr surface = zrtest::MakeTestSurface(5, 3);
  const std::vector<uint8_t> png = zrtest::EncodePng(surface.get());
  void* block = fbl::ConvertAny2DIB(png.data(), static_cast<uint32_t>(png.size()));
  ASSERT_NE(block, nullptr);
  const auto* bmp = static_cast<const uint8_t*>(block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bmp), 2), "BM");
  EXPECT_EQ(Le32(bmp + 2), 54u + 3 * 16);  // rows of 5 pixels padded to 16 bytes
  EXPECT_EQ(Le32(bmp + 18), 5u);
  EXPECT_EQ(Le32(bmp + 22), 3u);
  // The bottom row comes first; its first pixel is the surface's bottom-left one, as B, G, R.
  const uint32_t corner = zrtest::PixelAt(surface.get(), 0, 2);
  EXPECT_EQ(bmp[54], corner & 0xFF);
  EXPECT_EQ(bmp[56], (corner >> 16) & 0xFF);
  fbl::ReleasePaintlibBuffer(block);
}

TEST(ConvertAny2DIB, RefusesBytesThatAreNoPicture) {
  const std::string text = "no picture at all";
  EXPECT_THROW(fbl::ConvertAny2DIB(text.data(), static_cast<uint32_t>(text.size())), fbl::xException);
  EXPECT_THROW(fbl::ConvertAny2DIB(nullptr, 0), fbl::xException);
}

}  // namespace
