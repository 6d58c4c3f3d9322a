/*
 * Checks how LBitmap loads, sizes, redraws and refuses SVG text. Small documents are built as
 * strings, loaded from memory or through LT::LoadSVG, and judged by size, single pixels and the
 * text that ToBase64PNG gives back. The cases rest on a picture holding both a raster surface and
 * a vector image, where the vector image can be there without the raster.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LT/image/LBitmap.h"
#include "LT/image/PictureLimits.h"
#include "LT/io/Base64.h"
#include "PictureFixtures.h"

namespace {

using LT::LBitmap;
using zrtest::PixelAt;

// The body goes in verbatim, so a caller can pass broken markup to get a broken document.
std::string Svg(const std::string& size, const std::string& body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' " + size + ">" + body + "</svg>";
}

// Drops the result of the load, so callers judge success by GetSurface().
LBitmap FromText(const std::string& text) {
  LBitmap b;
  b.LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  return b;
}

// Goes through Paint onto a transparent w by h target instead of reading the bitmap's own surface,
// so it also works for a bitmap that has no raster.
uint32_t PaintedPixel(const LBitmap& b, int w, int h, int x, int y) {
  LBitmap target(static_cast<uint32_t>(w), static_cast<uint32_t>(h), true);
  cairo_t* cr = cairo_create(target.GetSurface());
  b.Paint(cr, 0, 0);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  return PixelAt(target.GetSurface(), x, y);
}

TEST(LBitmapSvg, LoadsTheWholeDocumentAndKeepsItsText) {
  const std::string text = "<?xml version='1.0'?>\n<!-- drawn by hand -->\n" +
                           Svg("width='20' height='10'", "<rect width='10' height='10' fill='red'/>");
  LBitmap b;
  ASSERT_TRUE(b.LoadFromMemory(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())));
  EXPECT_EQ(b.GetWidth(), 20);
  EXPECT_EQ(b.GetHeight(), 10);
  EXPECT_EQ(PixelAt(b.GetSurface(), 5, 5), 0xFFFF0000u);
  // The rect covers columns 0 to 9 of 20, so column 15 stays fully transparent.
  EXPECT_EQ(PixelAt(b.GetSurface(), 15, 5), 0u);
  std::wstring base64;
  // For a picture loaded from SVG the result is the source text in Base64, not a PNG. The
  // comparison covers the XML declaration and the leading comment too, so the text must be kept
  // byte for byte.
  b.ToBase64PNG(base64);
  const std::vector<uint8_t> back = LT::Base64Decode(base64);
  EXPECT_EQ(std::string(back.begin(), back.end()), text);
  LBitmap again;
  EXPECT_TRUE(again.LoadFromBase64(base64));
  EXPECT_EQ(again.GetWidth(), 20);
}

TEST(LBitmapSvg, SizesAreTruncatedAndTinyPicturesKeepTheirVectorImage) {
  const LBitmap odd = LT::LoadSVG(Svg("width='10.7' height='20.2'", "<rect width='10.7' height='20.2' fill='blue'/>"));
  EXPECT_EQ(odd.GetWidth(), 10);
  EXPECT_EQ(odd.GetHeight(), 20);
  EXPECT_EQ(PixelAt(odd.GetSurface(), 9, 19), 0xFF0000FFu);  // drawn without scaling
  // A width of 0.5 truncates to 0, which leaves no raster to create, and the load reports false
  // although the vector image was parsed and kept.
  const std::string thin = Svg("width='0.5' height='20'", "<rect width='30' height='20' fill='red'/>");
  LBitmap b;
  EXPECT_FALSE(b.LoadFromMemory(reinterpret_cast<const uint8_t*>(thin.data()), static_cast<uint32_t>(thin.size())));
  EXPECT_EQ(b.GetWidth(), 0);
  EXPECT_EQ(b.GetSurface(), nullptr);
  // The rect is 30 wide, so column 20 is painted even though the declared width is 0.5: Paint does
  // not clip to the declared size.
  EXPECT_EQ(PaintedPixel(b, 40, 40, 20, 10), 0xFFFF0000u);  // the vector image still paints
  EXPECT_EQ(b.Scaled(10, 10, false).GetSurface(), nullptr);
}

TEST(LBitmapSvg, HugeDeclaredSizeGetsACappedRaster) {
  const LBitmap b = LT::LoadSVG(Svg("width='30000' height='30000'", "<rect width='30000' height='30000' fill='lime'/>"));
  ASSERT_NE(b.GetSurface(), nullptr);
  // The factors are widened before multiplying so that the product cannot overflow int. A single
  // negative factor would wrap to an enormous value and fail the limit check as well.
  const uint64_t pixels = static_cast<uint64_t>(b.GetWidth()) * static_cast<uint64_t>(b.GetHeight());
  EXPECT_LE(pixels, LT::kMaxSvgRasterPixels);
  EXPECT_EQ(b.GetWidth(), b.GetHeight());
  EXPECT_EQ(PixelAt(b.GetSurface(), b.GetWidth() - 1, b.GetHeight() - 1), 0xFF00FF00u);  // scaled to fit
  // Negative, enormous and infinite sizes may load or not; what matters is that no raster above
  // the limit comes out.
  for (const char* size : {"width='-30' height='10'", "width='1e30' height='1e30'", "width='inf' height='5'"}) {
    const LBitmap s = LT::LoadSVG(Svg(size, ""));
    EXPECT_LE(static_cast<uint64_t>(s.GetWidth()) * static_cast<uint64_t>(s.GetHeight()), LT::kMaxSvgRasterPixels)
        << size;
  }
}

TEST(LBitmapSvg, ResizeDrawsAfreshUnlessShared) {
  const std::string text = Svg("width='10' height='10'", "<rect width='5' height='10' fill='red'/>");
  LBitmap lone = LT::LoadSVG(text);
  // At ten times the size the rect's right edge moves from x = 5 to exactly x = 50, so column 49
  // is solid red and column 50 empty.
  lone.Resize(100, 100, false);
  EXPECT_EQ(PixelAt(lone.GetSurface(), 49, 50), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(lone.GetSurface(), 50, 50), 0u);  // a crisp edge: drawn from the vector image
  LBitmap shared = LT::LoadSVG(text);
  // A second handle on the same picture is enough to make Resize work from the pixels instead of
  // the vector image. It also has to keep its own width of 10 afterwards.
  const LBitmap other = shared;
  shared.Resize(100, 100, false);
  EXPECT_NE(PixelAt(shared.GetSurface(), 50, 50) >> 24, 0u);  // resampled pixels blur the edge
  EXPECT_EQ(other.GetWidth(), 10);
}

TEST(LBitmapSvg, EvenOddEvenWhenTheDocumentAsksForNonZero) {
  // The outer square spans 10 to 90 and the inner one 30 to 70, both drawn in the same direction.
  // The non-zero rule would fill the middle, while even-odd leaves a hole at (50, 50).
  const LBitmap b = LT::LoadSVG(Svg("width='100' height='100'",
                                    "<path fill-rule='nonzero' fill='red' d='M10 10h80v80h-80z M30 30h40v40h-40z'/>"));
  EXPECT_EQ(PixelAt(b.GetSurface(), 20, 20), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(b.GetSurface(), 50, 50), 0u);
}

TEST(LBitmapSvg, TextThatIsNoPictureGivesFalse) {
  // The texts are an svg element inside another root, a root tag that never ends, characters
  // before the root, and a child tag left open.
  for (const std::string& text :
       {std::string("<html><body><svg width='5' height='5'/></body></html>"), std::string("<svg width='5'"),
        std::string("x<svg"), Svg("width='5' height='5'", "<rect width='1' height='1'")}) {
    LBitmap b = FromText(text);
    EXPECT_EQ(b.GetSurface(), nullptr) << text;
    // Starts non-empty so that the check shows the output being cleared, not merely left alone.
    std::wstring base64 = L"x";
    b.ToBase64PNG(base64);
    EXPECT_EQ(base64, L"") << text;
  }
  EXPECT_EQ(LT::LoadSVG("").GetSurface(), nullptr);
}

}  // namespace

// Reserves the full length first, because the million-element body alone comes to 28 MB and would
// otherwise be copied again and again while it grows.
std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// What one SVG picture may hold is bounded before the parser spends memory on it: elements,
// attributes and path points. Pictures below the bounds load as before.
TEST(LBitmapSvg, HugeDocumentsAreRefusedAndSayWhy) {
  struct Case {
    const char* what;
    std::string body;
    bool loads;
    const char* failure;  // part of the reason, for refusals the markup scan gives
  };
  const std::string rect = "<rect width='1' height='1'/>";
  // An empty failure text is found in any string, so those rows demand nothing of the reason. The
  // two refusals with a text must name the limit that was passed.
  const std::vector<Case> cases = {
      {"ten thousand elements", Repeat(rect, 10000), true, ""},
      {"a million elements", Repeat(rect, 1000000), false, "more than 100000 elements"},
      {"a million attributes", "<rect " + Repeat("a='' ", 1000000) + "/>", false, "400000 attributes"},
      {"a path of five million segments", "<path d='M0 0" + Repeat("L1 1", 5000000) + "'/>", false, ""},
      {"a million tiny subpaths", "<path d='" + Repeat("M0 0L1 1", 1000000) + "'/>", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LBitmap b = FromText(Svg("width='10' height='10'", c.body));
    // A surface must be there exactly when the row says the picture loads, so one line checks both
    // outcomes.
    EXPECT_EQ(b.GetSurface() != nullptr, c.loads);
    EXPECT_NE(b.GetLoadFailure().find(c.failure), std::string::npos) << b.GetLoadFailure();
  }
}
