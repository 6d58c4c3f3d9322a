#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LT/image/LBitmapCache.h"
#include "LT/text/Utf8.h"
#include "support/TempDir.h"

namespace {

using LT::LBitmap;
using LT::LBitmapCache;

std::wstring PngBase64(int width, int height) {
  LBitmap picture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true);
  std::wstring text;
  picture.ToBase64PNG(text);
  return text;
}

std::wstring Wide(const std::filesystem::path& path) { return LT::FromUtf8(path.string()); }

TEST(LBitmapCache, FilesAndDataUrlsAreLoadedOnceAndShared) {
  zrtest::TempDir dir;
  std::vector<uint8_t> png;
  LBitmap(7, 5, true).SaveToMemory(LBitmap::kFormatPNG, png);
  zrtest::WriteFile(dir.file("a.png"), std::string(png.begin(), png.end()));

  LBitmapCache cache;
  const LBitmap first = cache.GetBitmap(Wide(dir.file("a.png")));
  EXPECT_EQ(first.GetWidth(), 7);
  std::filesystem::remove(dir.file("a.png"));
  const LBitmap again = cache.GetBitmap(Wide(dir.file("a.png")));
  EXPECT_EQ(again.GetSurface(), first.GetSurface());  // the same pixels, not a second load

  const LBitmap data = cache.GetBitmap(L"data:image/png;base64," + PngBase64(3, 2));
  EXPECT_EQ(data.GetWidth(), 3);
  EXPECT_EQ(data.GetHeight(), 2);
  EXPECT_EQ(cache.size(), 4u);  // each source, and its decoded picture
}

TEST(LBitmapCache, FailuresAreKeptSoTheyAreNotTriedAgain) {
  zrtest::TempDir dir;
  const std::wstring path = Wide(dir.file("later.png"));
  LBitmapCache cache;
  EXPECT_EQ(cache.GetBitmap(path).GetSurface(), nullptr);
  std::vector<uint8_t> png;
  LBitmap(4, 4, true).SaveToMemory(LBitmap::kFormatPNG, png);
  zrtest::WriteFile(dir.file("later.png"), std::string(png.begin(), png.end()));
  EXPECT_EQ(cache.GetBitmap(path).GetSurface(), nullptr);
  EXPECT_EQ(LBitmapCache::Load(path).GetWidth(), 4);  // the file is there now

  // "data:" without a comma is a path; garbage after the comma is no picture.
  EXPECT_EQ(cache.GetBitmap(L"data:nothing").GetSurface(), nullptr);
  EXPECT_EQ(cache.GetBitmap(L"data:image/png;base64,!!!!").GetSurface(), nullptr);
}

TEST(LBitmapCache, DistinctSourcesDoNotGrowItWithoutBound) {
  LBitmapCache cache(8, uint64_t{1} << 20);
  for (int i = 0; i < 1000; ++i) cache.GetBitmap(L"/no/such/folder/picture" + std::to_wstring(i) + L".png");
  EXPECT_EQ(cache.size(), 8u);

  // The byte total counts pixels: ten 256 x 256 pictures (256 KiB each) do not fit in 1 MiB.
  for (int i = 0; i < 10; ++i) cache.GetBitmap(L"data:," + PngBase64(256, 256 + i));
  EXPECT_LE(cache.bytes(), uint64_t{1} << 20);
  EXPECT_GE(cache.bytes(), uint64_t{3} << 18);
  // Sources whose bytes are equal (Base64 with spaces) share one decoded picture.
  LBitmapCache equal;
  const std::wstring same = L"data:," + PngBase64(256, 256);
  for (int i = 0; i < 10; ++i) equal.GetBitmap(same + std::wstring(static_cast<size_t>(i), L' '));
  EXPECT_EQ(equal.size(), 11u);
  EXPECT_LT(equal.bytes(), uint64_t{300} << 10);

  // What was used last stays; the oldest goes first (two entries to a source).
  LBitmapCache small(4, uint64_t{1} << 30);
  const LBitmap a = small.GetBitmap(L"data:," + PngBase64(1, 1));
  small.GetBitmap(L"data:," + PngBase64(2, 2));
  EXPECT_EQ(small.GetBitmap(L"data:," + PngBase64(1, 1)).GetSurface(), a.GetSurface());
  small.GetBitmap(L"data:," + PngBase64(3, 3));
  EXPECT_EQ(small.GetBitmap(L"data:," + PngBase64(1, 1)).GetSurface(), a.GetSurface());
  EXPECT_EQ(small.size(), 4u);
}

std::vector<uint8_t> Png(int width, int height) {
  std::vector<uint8_t> png;
  LBitmap(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true).SaveToMemory(LBitmap::kFormatPNG, png);
  return png;
}

// Pages keep pictures encoded; the cache holds one decoded copy per picture and box, and a
// picture drawn smaller than it is costs its drawn size, however large it is.
TEST(LBitmapCache, RecordPicturesAreSharedAndDecodedAtTheDrawnSize) {
  LBitmapCache cache;
  const LT::LEncodedPictureRef small = cache.Keep(Png(600, 300));
  EXPECT_EQ(cache.Keep(Png(600, 300)), small);  // equal bytes, one picture
  ASSERT_TRUE(small->hasPicture);
  EXPECT_EQ(small->width, 600);
  const LBitmap own = cache.Decode(small);
  EXPECT_EQ(own.GetWidth(), 600);
  EXPECT_EQ(cache.Decode(small).GetSurface(), own.GetSurface());
  const LBitmap boxed = cache.Decode(small, 100, 100);
  EXPECT_EQ(boxed.GetWidth(), 100);
  EXPECT_EQ(boxed.GetHeight(), 50);
  EXPECT_EQ(cache.Decode(small, 100, 100).GetSurface(), boxed.GetSurface());
  EXPECT_EQ(cache.Decode(small, 1000, 1000).GetSurface(), own.GetSurface());  // fits: its own copy

  // 2100 x 2100 pixels are 17 MB decoded: checked once, then kept only at the drawn size.
  LBitmapCache fresh;
  const LT::LEncodedPictureRef large = fresh.Keep(Png(2100, 2100));
  ASSERT_TRUE(large->hasPicture);
  EXPECT_LT(fresh.bytes(), uint64_t{1} << 20);
  EXPECT_EQ(fresh.Decode(large, 50, 40).GetWidth(), 40);
  EXPECT_LT(fresh.bytes(), uint64_t{1} << 20);

  // Bytes that are no picture stay none.
  EXPECT_FALSE(fresh.Keep({1, 2, 3})->hasPicture);
  EXPECT_EQ(fresh.Decode(fresh.Keep({1, 2, 3})).GetSurface(), nullptr);
  EXPECT_EQ(fresh.Decode(nullptr).GetSurface(), nullptr);
}

}  // namespace
