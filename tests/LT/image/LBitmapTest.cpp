/*
 * Checks LBitmap for raster pictures: loading by different routes, refusal of broken or oversized
 * input, sharing between copies, scaling, painting and saving. Inputs are PNG and JPEG bytes made
 * on the spot from generated surfaces, then damaged, written to a temporary directory or served
 * over loopback HTTP where a case needs it. Many cases start from a bitmap that already holds a
 * picture, or an output that already holds data, so that a failure has to clear it. Results are
 * read back as sizes, surface pointers and pixels.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "LT/image/JpegCodec.h"
#include "LT/image/LBitmap.h"
#include "LT/image/PictureLimits.h"
#include "LT/io/Base64.h"
#include "LT/text/Utf8.h"
#include "PictureFixtures.h"
#include "support/LoopbackHttpServer.h"
#include "support/ResourcePolicyScope.h"
#include "support/TempDir.h"

namespace {

using LT::LBitmap;
using zrtest::PixelAt;

// EncodeJPEG hands over a block that the caller must release with free, so the bytes are copied
// into the vector first. If block and size stay at null and 0, the result is an empty vector.
std::vector<uint8_t> OurJpeg(cairo_surface_t* s) {
  uint8_t* block = nullptr;
  uint32_t size = 0;
  LT::EncodeJPEG(s, &block, &size);
  std::vector<uint8_t> out(block, block + size);
  std::free(block);
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Base64Encode gives wide text; converting it to UTF-8 yields the narrow string that the LBitmap
// constructor is tested with.
std::string Base64Narrow(const std::vector<uint8_t>& bytes) {
  return LT::ToUtf8String(LT::Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// Base64 text broken into lines of 76 characters, as mail and XML writers do.
std::wstring WithLineFeeds(const std::vector<uint8_t>& bytes) {
  const std::wstring flat = LT::Base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::wstring out;
  // substr stops at the end of the text, so the last line may be shorter than 76 characters. It
  // still gets a line feed, which means the decoder meets one at the very end too.
  for (size_t i = 0; i < flat.size(); i += 76) out += flat.substr(i, 76) + L"\n";
  return out;
}

// Encoded bytes and the size they should load as. The broken inputs reuse the struct with 0 by 0,
// and their loop does not read those two fields.
struct LoadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int width, height;
};

// The grey JPEG is 5 by 3 with one component, hence exactly 15 sample bytes.
std::vector<LoadCase> LoadCases() {
  zrtest::SurfacePtr rgb = zrtest::MakeTestSurface(30, 20, CAIRO_FORMAT_RGB24);
  zrtest::SurfacePtr argb = zrtest::MakeTestSurface(7, 9, CAIRO_FORMAT_ARGB32);
  return {
      {"png rgb", zrtest::EncodePng(rgb.get()), 30, 20},
      {"png argb", zrtest::EncodePng(argb.get()), 7, 9},
      {"jpeg ours", OurJpeg(rgb.get()), 30, 20},
      {"jpeg grey", zrtest::WriteLibjpeg(5, 3, JCS_GRAYSCALE, 1, std::vector<uint8_t>(15, 9), false), 5, 3},
  };
}

TEST(LBitmapLoad, EveryRouteLoadsEveryRasterFormat) {
  zrtest::TempDir dir;
  for (const LoadCase& c : LoadCases()) {
    LBitmap fromMemory;
    EXPECT_TRUE(fromMemory.LoadFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()))) << c.name;
    // The two constructors return no result, so their success shows in the size checks below.
    LBitmap fromVector(c.bytes);
    LBitmap fromBase64(Base64Narrow(c.bytes));
    LBitmap fromText;
    EXPECT_TRUE(fromText.LoadFromBase64(WithLineFeeds(c.bytes))) << c.name;
    // Each format is saved under the same .bin extension, so the loader has to tell them apart by
    // content.
    const auto path = dir.file(std::string(c.name) + ".bin");
    zrtest::WriteFile(path, std::string(c.bytes.begin(), c.bytes.end()));
    LBitmap fromFile;
    EXPECT_TRUE(fromFile.LoadFromFile(LT::FromUtf8(path.string()))) << c.name;
    for (LBitmap* b : {&fromMemory, &fromVector, &fromBase64, &fromText, &fromFile}) {
      EXPECT_EQ(b->GetWidth(), c.width) << c.name;
      EXPECT_EQ(b->GetHeight(), c.height) << c.name;
    }
  }
}

TEST(LBitmapLoad, BrokenInputGivesFalseAndNoPicture) {
  zrtest::SurfacePtr s = zrtest::MakeTestSurface(30, 20);
  const std::vector<uint8_t> png = zrtest::EncodePng(s.get());
  const std::vector<uint8_t> jpeg = OurJpeg(s.get());
  std::vector<uint8_t> brokenPng = png;
  // The signature (8 bytes) and the IHDR chunk (25 bytes) end at byte 33, so starting at 40 leaves
  // both intact and damages what follows. XOR with a non-zero value is certain to change each byte
  // it touches.
  for (size_t i = 40; i < brokenPng.size(); i += 3) brokenPng[i] ^= 0x5A;
  std::vector<uint8_t> hugePng = png;  // the IHDR declares 30000 x 30000
  // IHDR keeps the width in bytes 16 to 19 and the height in 20 to 23, high byte first: 0x7530 is
  // 117 * 256 + 48 = 30000.
  hugePng[16] = 0, hugePng[17] = 0, hugePng[18] = 0x75, hugePng[19] = 0x30;
  hugePng[20] = 0, hugePng[21] = 0, hugePng[22] = 0x75, hugePng[23] = 0x30;
  const LoadCase cases[] = {
      {"empty", {}, 0, 0},
      {"png magic only", {0x89, 'P', 'N', 'G'}, 0, 0},
      {"png signature, broken data", brokenPng, 0, 0},
      {"png cut short", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)), 0, 0},
      {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), 0, 0},
      {"png huge header", hugePng, 0, 0},
      {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30), 0, 0},
      {"0xFF then text", Bytes("\xFFnot a picture"), 0, 0},
      {"plain text", Bytes("hello, world"), 0, 0},
  };
  for (const LoadCase& c : cases) {
    // Begins as a valid 4 by 4 picture, so the checks prove that a failed load drops the old
    // surface and size.
    LBitmap b(4, 4, true);
    EXPECT_FALSE(b.LoadFromMemory(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()))) << c.name;
    EXPECT_EQ(b.GetSurface(), nullptr) << c.name;
    EXPECT_EQ(b.GetWidth(), 0) << c.name;
    std::wstring text = L"x";
    b.ToBase64PNG(text);
    EXPECT_EQ(text, L"") << c.name;
  }
}

TEST(LBitmapLoad, MissingFileGivesFalse) {
  zrtest::TempDir dir;
  LBitmap b(3, 3, false);
  EXPECT_FALSE(b.LoadFromFile(LT::FromUtf8(dir.file("none.png").string())));
  EXPECT_EQ(b.GetSurface(), nullptr);
}

// A path can come from a record; a file beyond the picture limit is never read into memory.
TEST(LBitmapLoad, FileBeyondTheLimitIsRefusedUnread) {
  zrtest::TempDir dir;
  zrtest::SurfacePtr rgb = zrtest::MakeTestSurface(4, 4, CAIRO_FORMAT_RGB24);
  const std::vector<uint8_t> png = zrtest::EncodePng(rgb.get());
  const std::filesystem::path path = dir.file("big.png");
  zrtest::WriteFile(path, std::string(png.begin(), png.end()));
  LBitmap fits;
  EXPECT_TRUE(fits.LoadFromFile(LT::FromUtf8(path.string())));
  // The PNG data at the front is unchanged and loaded a moment ago, so the one byte above the
  // limit is what has to cause the refusal.
  std::filesystem::resize_file(path, LT::kMaxPictureFileBytes + 1);  // sparse: costs no disk
  LBitmap big(3, 3, false);
  EXPECT_FALSE(big.LoadFromFile(LT::FromUtf8(path.string())));
  EXPECT_EQ(big.GetSurface(), nullptr);
}

TEST(LBitmapLoad, PathThatIsNoFileIsFetchedAsUrl) {
  const zrtest::ResourcePolicyScope loopback(zrtest::ResourcePolicyScope::AllowingLoopback());
  zrtest::SurfacePtr s = zrtest::MakeTestSurface(6, 4);
  const std::vector<uint8_t> png = zrtest::EncodePng(s.get());
  using Server = zrtest::LoopbackHttpServer;
  // Both addresses serve the same valid PNG bytes, so the status code is the difference between
  // success and failure.
  Server server({{"/a.png", {200, std::string(png.begin(), png.end()), {}, Server::Mode::kAnswer}},
                 {"/gone.png", {404, std::string(png.begin(), png.end()), {}, Server::Mode::kAnswer}}});
  LBitmap b;
  EXPECT_TRUE(b.LoadFromFile(LT::FromUtf8(server.Url("/a.png"))));
  EXPECT_EQ(b.GetWidth(), 6);
  EXPECT_FALSE(b.LoadFromFile(LT::FromUtf8(server.Url("/gone.png"))));  // the body of a 404 is no picture
  EXPECT_EQ(b.GetSurface(), nullptr);
  EXPECT_FALSE(b.LoadFromFile(L"no-such-picture.png"));  // neither a file nor a web address
  // Two requests for three loads: the plain name must fail without reaching the server.
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(LBitmapLoad, LoadingLeavesOtherHandlesAlone) {
  zrtest::SurfacePtr s = zrtest::MakeTestSurface(10, 10);
  const std::vector<uint8_t> png = zrtest::EncodePng(s.get());
  LBitmap a(png);
  LBitmap b = a;
  // The failed load gives up b's hold on the shared picture, while a must keep its own.
  EXPECT_FALSE(b.LoadFromMemory(nullptr, 0));
  EXPECT_EQ(a.GetWidth(), 10);
}

TEST(LBitmapSizes, BlankPicturesAndCairoLimits) {
  // Cairo image surfaces go up to 32767 pixels a side, so a width of 40000 is refused while 3 by 2
  // is fine. A width of 0 must also end without a surface.
  const LBitmap alpha(3, 2, true), opaque(3, 2, false), none(0, 5, true), tooWide(40000, 2, true);
  EXPECT_EQ(cairo_image_surface_get_format(alpha.GetSurface()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(cairo_image_surface_get_format(opaque.GetSurface()), CAIRO_FORMAT_RGB24);
  EXPECT_EQ(PixelAt(alpha.GetSurface(), 2, 1), 0u);
  EXPECT_EQ(none.GetSurface(), nullptr);
  EXPECT_EQ(tooWide.GetSurface(), nullptr);  // cairo refuses; an error object is not kept
  EXPECT_EQ(LBitmap::GetEmpty().GetSurface(), nullptr);
  EXPECT_EQ(&LBitmap::GetEmpty(), &LBitmap::GetEmpty());
}

// Makes an opaque picture in one colour, with components from 0 to 1. The surface is RGB24, whose
// top byte is undefined, so callers mask pixels with 0xFFFFFF before comparing.
LBitmap Filled(int w, int h, double r, double g, double b) {
  LBitmap bitmap(static_cast<uint32_t>(w), static_cast<uint32_t>(h), false);
  cairo_t* cr = cairo_create(bitmap.GetSurface());
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  return bitmap;
}

TEST(LBitmapCopies, ShareUntilOneChanges) {
  LBitmap a = Filled(20, 10, 1, 0, 0);
  LBitmap b = a;
  EXPECT_EQ(a.GetSurface(), b.GetSurface());
  // Resize on one handle must move it to a surface of its own and leave the other at its old size.
  b.Resize(5, 5, false);
  EXPECT_EQ(a.GetWidth(), 20);
  EXPECT_EQ(b.GetWidth(), 5);
  LBitmap c = a;
  // After Detach the pixels are equal but the surface differs. Painting c blue and finding a still
  // red shows that no memory is shared.
  c.Detach();
  ASSERT_NE(c.GetSurface(), a.GetSurface());
  EXPECT_EQ(PixelAt(c.GetSurface(), 19, 9) & 0xFFFFFF, 0xFF0000u);
  cairo_t* cr = cairo_create(c.GetSurface());
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(PixelAt(a.GetSurface(), 0, 0) & 0xFFFFFF, 0xFF0000u);
  LBitmap lone = Filled(4, 4, 0, 1, 0);
  cairo_surface_t* before = lone.GetSurface();
  lone.Detach();
  EXPECT_EQ(lone.GetSurface(), before);  // not shared: nothing to copy
}

TEST(LBitmapScaling, FitsProportionallyOrExactly) {
  struct Case {
    int w, h, boxW, boxH;
    bool proportional;
    int wantW, wantH;
  } cases[] = {
      {200, 100, 50, 50, true, 50, 25},  {20, 10, 50, 50, true, 50, 25}, {200, 100, 50, 50, false, 50, 50},
      {100, 300, 60, 60, true, 20, 60},  {3, 3, 10, 0, true, 3, 3},       {7, 5, 7, 5, true, 7, 5},
      {99, 10, 10, 10, true, 10, 1},
  };
  for (const Case& c : cases) {
    LBitmap b = Filled(c.w, c.h, 0, 0.5, 1);
    if (c.proportional) {
      b.FitProportional(c.boxW, c.boxH, true);
    } else {
      b.Resize(c.boxW, c.boxH, false);
    }
    EXPECT_EQ(b.GetWidth(), c.wantW) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    EXPECT_EQ(b.GetHeight(), c.wantH) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
  }
}

TEST(LBitmapScaling, ScaledCopies) {
  const LBitmap a = Filled(40, 20, 0, 0, 1);
  // Asking for the size it already has returns the same surface, not a copy, so drawing on the
  // result would change the source too.
  EXPECT_EQ(a.Scaled(40, 20, false).GetSurface(), a.GetSurface());
  // A zero side gives an empty bitmap here, unlike FitProportional, which keeps the picture.
  EXPECT_EQ(a.Scaled(0, 20, false).GetSurface(), nullptr);
  const LBitmap half = a.Scaled(20, 10, false);
  ASSERT_NE(half.GetSurface(), nullptr);
  EXPECT_EQ(half.GetWidth(), 20);
  EXPECT_EQ(PixelAt(half.GetSurface(), 10, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(a.GetWidth(), 40);
  EXPECT_EQ(LBitmap().Scaled(10, 10, true).GetSurface(), nullptr);
}

TEST(LBitmapPaint, DrawsAtTheGivenCorner) {
  const LBitmap red = Filled(4, 4, 1, 0, 0);
  LBitmap target(10, 10, false);
  cairo_t* cr = cairo_create(target.GetSurface());
  red.Paint(cr, 5, 2);
  // Painting an empty bitmap must draw nothing and leave the context without an error, which the
  // status check confirms.
  LBitmap().Paint(cr, 0, 0);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  // The red square covers x 5 to 8 and y 2 to 5, so (6, 3) lies inside and (4, 3) just left of it.
  EXPECT_EQ(PixelAt(target.GetSurface(), 6, 3) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(PixelAt(target.GetSurface(), 4, 3) & 0xFFFFFF, 0u);
}

TEST(LBitmapSave, EncodesByFormatCode) {
  const LBitmap b = Filled(3, 2, 0, 1, 0);
  std::vector<uint8_t> out;
  b.SaveToMemory(LBitmap::kFormatBMP, out);
  // A row of 3 pixels at 3 bytes is 9 bytes, padded to 12. Two rows make 24, and the 54 bytes of
  // headers bring it to 78.
  EXPECT_EQ(out.size(), 78u);
  // The vector still holds the BMP here, so finding the JPEG start marker FF D8 at the front also
  // shows that saving replaces the old content instead of appending.
  b.SaveToMemory(LBitmap::kFormatJPEG, out);
  ASSERT_GT(out.size(), 2u);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xD8);
  b.SaveToMemory(LBitmap::kFormatPNG, out);
  EXPECT_EQ(LBitmap(out).GetWidth(), 3);
  // Codes that stand for no supported format must empty the output, so a caller cannot mistake old
  // bytes for a result.
  for (int code : {0, 2, 5, -1}) {
    out.assign(3, 1);
    b.SaveToMemory(code, out);
    EXPECT_TRUE(out.empty()) << code;
  }
  out.assign(3, 1);
  LBitmap().SaveToMemory(LBitmap::kFormatPNG, out);
  EXPECT_TRUE(out.empty());
}

TEST(LBitmapSave, Base64FormIsAPngThatLoadsBack) {
  zrtest::SurfacePtr s = zrtest::MakeTestSurface(12, 8);
  const LBitmap jpeg(OurJpeg(s.get()));
  std::wstring text;
  jpeg.ToBase64PNG(text);
  const std::vector<uint8_t> bytes = LT::Base64Decode(text);
  ASSERT_GT(bytes.size(), 8u);
  // A PNG signature has 'P' as its second byte, so the picture was encoded anew and the JPEG bytes
  // were not passed through.
  EXPECT_EQ(bytes[1], 'P');
  LBitmap back;
  EXPECT_TRUE(back.LoadFromBase64(text));
  EXPECT_EQ(back.GetWidth(), 12);
  LBitmap().ToBase64PNG(text);
  EXPECT_EQ(text, L"");
}

}  // namespace
