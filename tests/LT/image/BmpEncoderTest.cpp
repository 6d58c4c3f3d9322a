/*
 * Checks the 24-bit BMP files that LT::EncodeBMP makes from cairo surfaces. Tiny solid pictures
 * pin down the header fields, the row padding and the bottom-up order byte by byte. A larger
 * picture is then converted by an outside program and compared pixel by pixel, so a misreading of
 * the format shared by encoder and test would still show.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "LT/image/BmpEncoder.h"
#include "PictureFixtures.h"
#include "support/ExternalTools.h"
#include "support/Pnm.h"
#include "support/TempDir.h"

namespace {

std::string Encode(cairo_surface_t* s) {
  uint8_t* block = nullptr;
  uint32_t size = 0;
  LT::EncodeBMP(s, &block, &size);
  std::string out = block ? std::string(reinterpret_cast<char*>(block), size) : std::string();
  // The block belongs to the caller and is released with free, so its bytes are copied out first.
  std::free(block);
  return out;
}

uint32_t Le32(const std::string& s, size_t at) {
  // Each char goes through uint8_t first, since a signed char of 0xFF would spread ones over the
  // higher bytes.
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

zrtest::SurfacePtr Solid(int w, int h, double r, double g, double b) {
  zrtest::SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

TEST(BmpEncode, OnePixelIsFiftyEightBytes) {
  zrtest::SurfacePtr s = Solid(1, 1, 1.0, 0.0, 0.0);
  const std::string bmp = Encode(s.get());
  // 54 header bytes plus one pixel of 3 bytes, padded to 4.
  ASSERT_EQ(bmp.size(), 58u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), 58u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), 1u);
  EXPECT_EQ(Le32(bmp, 22), 1u);
  // One plane and 24 bits per pixel, low byte first. The explicit count keeps the zero bytes in
  // the string.
  EXPECT_EQ(bmp.substr(26, 4), std::string("\x01\x00\x18\x00", 4));
  EXPECT_EQ(bmp.substr(30, 24), std::string(24, '\0'));
  EXPECT_EQ(bmp.substr(54), std::string("\x00\x00\xFF\x00", 4));  // blue, green, red, padding
}

TEST(BmpEncode, RowsArePaddedAndStoredBottomUp) {
  zrtest::SurfacePtr s = Solid(3, 2, 0, 0, 0);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_rectangle(cr, 0, 0, 1, 1);  // top-left pixel green
  cairo_fill(cr);
  cairo_destroy(cr);
  const std::string bmp = Encode(s.get());
  // A row of 3 pixels takes 9 bytes, padded to 12, so the size is 54 + 2 * 12.
  ASSERT_EQ(bmp.size(), 78u);
  // The top row comes last; its first pixel is green, then padding to 12 bytes.
  EXPECT_EQ(bmp.substr(54 + 12, 3), std::string("\x00\xFF\x00", 3));
  // Bytes 9 to 11 of the bottom row are its padding, which must be zero.
  EXPECT_EQ(bmp.substr(54 + 9, 3), std::string(3, '\0'));
  EXPECT_EQ(bmp.substr(54, 3), std::string(3, '\0'));
}

TEST(BmpEncode, IndependentReaderSeesTheSamePicture) {
  ZR_REQUIRE_TOOLS("convert");
  zrtest::SurfacePtr s = zrtest::MakeTestSurface(37, 21, CAIRO_FORMAT_ARGB32);
  zrtest::TempDir dir;
  zrtest::WriteFile(dir.file("a.bmp"), Encode(s.get()));
  ASSERT_EQ(zrtest::RunCommand("convert " + zrtest::ShellQuote(dir.file("a.bmp")) + " ppm:" +
                               zrtest::ShellQuote(dir.file("a.ppm"))),
            0);
  zrtest::PnmImage ppm;
  ASSERT_TRUE(zrtest::ReadPnm(dir.file("a.ppm"), ppm));
  ASSERT_EQ(ppm.width, 37);
  ASSERT_EQ(ppm.height, 21);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 37; ++x) {
      const uint32_t p = zrtest::PixelAt(s.get(), x, y);
      // PPM stores red, green, blue, while the surface word has red in bits 16 to 23 and blue
      // lowest.
      const uint8_t* q = ppm.At(x, y);
      ASSERT_EQ(q[0], (p >> 16) & 0xFF) << x << "," << y;
      ASSERT_EQ(q[1], (p >> 8) & 0xFF);
      ASSERT_EQ(q[2], p & 0xFF);
    }
  }
}

TEST(BmpEncode, NoBlockWithoutAPicture) {
  // Both outputs start with junk to show that the encoder resets them even without a picture.
  uint8_t* block = reinterpret_cast<uint8_t*>(1);
  uint32_t size = 9;
  LT::EncodeBMP(nullptr, &block, &size);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace
