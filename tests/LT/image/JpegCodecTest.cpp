/*
 * Tests LT::EncodeJPEG and LT::DecodeJPEG against each other and against outside judges: the djpeg
 * tool reads what the encoder wrote, and files written through libjpeg feed the decoder colour
 * spaces other than the encoder's. Since JPEG is lossy, colours are mostly compared within a
 * tolerance, while sizes and markers must match exactly. The later tests damage, truncate, enlarge
 * or repeat parts of valid files and expect either a usable surface or null. The random data comes
 * from fixed seeds, so a failure can be repeated.
 */
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "LT/image/JpegCodec.h"
#include "PictureFixtures.h"
#include "support/ExternalTools.h"
#include "support/Pnm.h"
#include "support/TempDir.h"

namespace {

using zrtest::PixelAt;
using zrtest::SurfacePtr;

// Owns one encoded block and frees it at the end of the scope. It must not be copied, since both
// copies would free the same data, and it should be encoded into only while data is null.
struct Block {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  ~Block() { std::free(data); }
  std::string Bytes() const { return std::string(reinterpret_cast<const char*>(data), size); }
};

// In a surface pixel red is at shift 16, green at 8 and blue at 0.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

SurfacePtr Decode(const std::vector<uint8_t>& bytes) {
  return SurfacePtr(LT::DecodeJPEG(bytes.data(), static_cast<int>(bytes.size())));
}

TEST(JpegEncode, StartsWithQuantisationTablesAndNoApplicationSegments) {
  SurfacePtr s = zrtest::MakeTestSurface(40, 30);
  Block out;
  LT::EncodeJPEG(s.get(), &out.data, &out.size);
  ASSERT_NE(out.data, nullptr);
  ASSERT_GT(out.size, 4u);
  // Start-of-image marker, then directly the marker of a quantisation table, so no application
  // segment comes between.
  EXPECT_EQ(out.Bytes().substr(0, 4), std::string("\xFF\xD8\xFF\xDB", 4));
  EXPECT_EQ(out.Bytes().find("JFIF"), std::string::npos);
  EXPECT_EQ(out.Bytes().find("Adobe"), std::string::npos);
  // The file must end with the end-of-image marker, which shows that the output was flushed
  // completely.
  EXPECT_EQ(out.Bytes().substr(out.size - 2), std::string("\xFF\xD9", 2));
}

TEST(JpegEncode, IndependentDecoderReadsBackTheSamePicture) {
  ZR_REQUIRE_TOOLS("djpeg");
  // Noise, so the output block grows several times past its first allocation.
  SurfacePtr s = zrtest::MakeTestSurface(700, 500, CAIRO_FORMAT_ARGB32);
  std::mt19937 rng(3);
  unsigned char* data = cairo_image_surface_get_data(s.get());
  // Fills rows 0 to 249. A row is 700 * 4 bytes without padding in this format, so the rows from
  // 250 on keep the test picture.
  for (int i = 0; i < 700 * 250 * 4; ++i) data[i] = static_cast<unsigned char>(rng());
  // cairo has to be told about pixels written behind its back.
  cairo_surface_mark_dirty(s.get());
  Block out;
  LT::EncodeJPEG(s.get(), &out.data, &out.size);
  ASSERT_GT(out.size, 200u * 1024u);
  zrtest::TempDir dir;
  zrtest::WriteFile(dir.file("a.jpg"), out.Bytes());
  ASSERT_EQ(zrtest::RunCommand("djpeg -pnm " + zrtest::ShellQuote(dir.file("a.jpg")) + " > " +
                               zrtest::ShellQuote(dir.file("a.ppm"))),
            0);
  zrtest::PnmImage ppm;
  ASSERT_TRUE(zrtest::ReadPnm(dir.file("a.ppm"), ppm));
  ASSERT_EQ(ppm.width, 700);
  ASSERT_EQ(ppm.height, 500);
  ASSERT_EQ(ppm.channels, 3);
  // Chroma is subsampled, so hard edges may differ more than the smooth parts.
  long total = 0, count = 0;
  // Starts below the noise, which does not survive JPEG closely enough to compare.
  for (int y = 250; y < 500; y += 3) {
    for (int x = 0; x < 700; x += 3) {
      const uint32_t p = PixelAt(s.get(), x, y);
      const uint8_t* q = ppm.At(x, y);
      total += std::abs(q[0] - Channel(p, 16)) + std::abs(q[1] - Channel(p, 8)) + std::abs(q[2] - Channel(p, 0));
      count += 3;
    }
  }
  // The limit is on the mean difference per channel, so single pixels at hard edges may be further
  // off.
  EXPECT_LT(static_cast<double>(total) / count, 2.0);
}

TEST(JpegEncode, EmptyOrUnusableSurfacesGiveNoBlock) {
  Block out;
  LT::EncodeJPEG(nullptr, &out.data, &out.size);
  EXPECT_EQ(out.data, nullptr);
  // A width of 0 is a valid cairo surface but holds no pixels to encode.
  SurfacePtr zero(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 0, 5));
  // A stale size shows that the encoder clears it. Reusing the block leaks nothing here, because
  // each earlier call left data null.
  out.size = 7;
  LT::EncodeJPEG(zero.get(), &out.data, &out.size);
  EXPECT_EQ(out.data, nullptr);
  EXPECT_EQ(out.size, 0u);
  // An A8 surface has only alpha and no colour to encode.
  SurfacePtr a8(cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4));
  LT::EncodeJPEG(a8.get(), &out.data, &out.size);
  EXPECT_EQ(out.data, nullptr);
}

TEST(JpegDecode, RoundTripThroughOurEncoder) {
  // Neither 33 nor 17 is a multiple of 8, so the last blocks are partly filled and the exact size
  // must come from the header.
  SurfacePtr s = zrtest::MakeTestSurface(33, 17);
  Block out;
  LT::EncodeJPEG(s.get(), &out.data, &out.size);
  SurfacePtr back(LT::DecodeJPEG(out.data, static_cast<int>(out.size)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(cairo_image_surface_get_format(back.get()), CAIRO_FORMAT_RGB24);
  EXPECT_EQ(cairo_image_surface_get_width(back.get()), 33);
  EXPECT_EQ(cairo_image_surface_get_height(back.get()), 17);
  for (int shift : {0, 8, 16}) {
    EXPECT_NEAR(Channel(PixelAt(back.get(), 3, 3), shift), Channel(PixelAt(s.get(), 3, 3), shift), 8);
    EXPECT_NEAR(Channel(PixelAt(back.get(), 30, 14), shift), Channel(PixelAt(s.get(), 30, 14), shift), 8);
  }
}

// One file to decode: the samples as stored and the red, green and blue expected from them.
struct ColourCase {
  const char* name;
  J_COLOR_SPACE space;
  int components;
  std::vector<uint8_t> sample;  // one pixel, repeated over the picture
  bool adobe;
  int red, green, blue;
};

TEST(JpegDecode, WidensGreyRgbAndCmyk) {
  // Plain ink is subtracted from white: a black of 128 leaves 255 - 128 = 127 in each channel. The
  // Adobe row stores 255, 0, 0, 255, which inverts to the ink 0, 255, 255, 0 and so gives the same
  // red as the plain row.
  const ColourCase cases[] = {
      {"grey", JCS_GRAYSCALE, 1, {90}, false, 90, 90, 90},
      {"rgb", JCS_RGB, 3, {200, 40, 10}, false, 200, 40, 10},
      // Without an Adobe marker CMYK is read as plain ink amounts.
      {"cmyk", JCS_CMYK, 4, {0, 255, 255, 0}, false, 255, 0, 0},
      {"cmyk dark", JCS_CMYK, 4, {0, 0, 0, 128}, false, 127, 127, 127},
      // Adobe software stores CMYK inverted.
      {"adobe cmyk", JCS_CMYK, 4, {255, 0, 0, 255}, true, 255, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 16 * 8; ++i) samples.insert(samples.end(), c.sample.begin(), c.sample.end());
    // A picture of a single colour has no edges, so the compression loss stays within the small
    // tolerance below.
    SurfacePtr s = Decode(zrtest::WriteLibjpeg(16, 8, c.space, c.components, samples, c.adobe));
    ASSERT_NE(s, nullptr) << c.name;
    const uint32_t p = PixelAt(s.get(), 5, 5);
    EXPECT_NEAR(Channel(p, 16), c.red, 3) << c.name;
    EXPECT_NEAR(Channel(p, 8), c.green, 3) << c.name;
    EXPECT_NEAR(Channel(p, 0), c.blue, 3) << c.name;
  }
}

TEST(JpegDecode, GreyGivesEqualChannels) {
  std::vector<uint8_t> ramp(64 * 4);
  // Each row climbs from 0 to 252 in steps of 4, and the four rows are alike.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i % 64 * 4);
  SurfacePtr s = Decode(zrtest::WriteLibjpeg(64, 4, JCS_GRAYSCALE, 1, ramp, false));
  ASSERT_NE(s, nullptr);
  for (int x = 0; x < 64; ++x) {
    const uint32_t p = PixelAt(s.get(), x, 2);
    // Exact equality is right despite the lossy format: grey has one component, so any error
    // reaches all three channels alike.
    EXPECT_EQ(Channel(p, 16), Channel(p, 8));
    EXPECT_EQ(Channel(p, 8), Channel(p, 0));
  }
}

// Halfway through the entropy-coded data after the first start-of-scan marker.
size_t MidScan(const std::vector<uint8_t>& jpeg) {
  // Starts after the two bytes of the start-of-image marker. With the scan marker at 600 in a file
  // of 1000 bytes, the result is 600 + 200 = 800.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + (jpeg.size() - i) / 2;
  }
  // No scan was found; 0 cannot be a real result, as the search starts at 2.
  return 0;
}

TEST(JpegDecode, TruncatedFilesStillDecode) {
  SurfacePtr src = zrtest::MakeTestSurface(64, 64);
  Block full;
  LT::EncodeJPEG(src.get(), &full.data, &full.size);
  // One file from our encoder and one progressive grey file, which spreads its picture over
  // several scans.
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>(full.data, full.data + full.size),
        zrtest::WriteLibjpeg(64, 64, JCS_GRAYSCALE, 1, std::vector<uint8_t>(64 * 64, 77), false, true)}) {
    const size_t cut = MidScan(bytes);
    ASSERT_GT(cut, 0u);
    // Only the cut length is passed, so the decoder must fill in the missing part and still return
    // the full size.
    SurfacePtr s(LT::DecodeJPEG(bytes.data(), static_cast<int>(cut)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(s.get()), 64);
    // Cut inside the header: no picture at all.
    EXPECT_EQ(SurfacePtr(LT::DecodeJPEG(bytes.data(), 20)), nullptr);
  }
}

TEST(JpegDecode, RejectsWhatIsNoJpeg) {
  // In turn: half a marker, a start marker alone, no start marker, a start followed at once by the
  // end, and nothing but fill bytes.
  const std::vector<std::vector<uint8_t>> cases = {
      {0xFF},
      {0xFF, 0xD8},
      {0xFF, 0x00, 0x12, 0x34, 0x56},
      {0xFF, 0xD8, 0xFF, 0xD9},
      std::vector<uint8_t>(100, 0xFF),
  };
  for (const auto& bytes : cases) EXPECT_EQ(Decode(bytes), nullptr) << bytes.size();
  EXPECT_EQ(LT::DecodeJPEG(nullptr, 5), nullptr);
  const uint8_t one = 0xFF;
  // The pointer is valid here, so the length alone must lead to the refusal.
  EXPECT_EQ(LT::DecodeJPEG(&one, 0), nullptr);
}

// Sets the frame size in the SOF0 segment of a baseline JPEG.
void PatchFrameSize(std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height) {
  // After the marker come two length bytes and one precision byte, so the height is at offset 5
  // and the width at 7, high byte first: 30000 is stored as 0x75, 0x30. The marker of a
  // progressive frame is a different one and is not matched.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      return;
    }
  }
  // FAIL returns from this helper only, not from the test that called it, and it needs a function
  // returning void.
  FAIL() << "no SOF0";
}

TEST(JpegDecode, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  std::vector<uint8_t> jpeg = zrtest::WriteLibjpeg(8, 8, JCS_GRAYSCALE, 1, std::vector<uint8_t>(64, 1), false);
  PatchFrameSize(jpeg, 65000, 65000);
  EXPECT_EQ(Decode(jpeg), nullptr);
  // Four bytes per pixel would make 30000 x 30000 about 3.6 GB, although each side alone is a size
  // that JPEG can declare.
  PatchFrameSize(jpeg, 30000, 30000);
  EXPECT_EQ(Decode(jpeg), nullptr);
  // With the true size restored the file decodes again, so the declared size alone caused the
  // refusals.
  PatchFrameSize(jpeg, 8, 8);
  EXPECT_NE(Decode(jpeg), nullptr);
}

// libjpeg scales while it decodes: a JPEG drawn small is never held at its full size.
TEST(JpegDecode, ShrinksWhileDecoding) {
  std::vector<uint8_t> samples(64 * 48 * 3);
  for (size_t i = 0; i < samples.size(); i += 3) samples[i] = 250, samples[i + 1] = 20, samples[i + 2] = 30;
  const std::vector<uint8_t> jpeg = zrtest::WriteLibjpeg(64, 48, JCS_RGB, 3, samples, false);
  struct Case {
    int shrink, width, height;
  };
  // A shrink of 4 turns 64 x 48 into 16 x 12. A shrink of 3 is not one of the supported steps and
  // leaves the full size.
  for (const Case c : {Case{1, 64, 48}, Case{2, 32, 24}, Case{4, 16, 12}, Case{8, 8, 6}, Case{3, 64, 48}}) {
    SCOPED_TRACE(c.shrink);
    SurfacePtr s(LT::DecodeJPEG(jpeg.data(), static_cast<int>(jpeg.size()), nullptr, c.shrink));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(s.get()), c.width);
    EXPECT_EQ(cairo_image_surface_get_height(s.get()), c.height);
    const uint32_t pixel = PixelAt(s.get(), c.width / 2, c.height / 2);
    EXPECT_NEAR(Channel(pixel, 16), 250, 6);
    EXPECT_NEAR(Channel(pixel, 8), 20, 6);
  }
}

// The first scan of a progressive file (start-of-scan segment and its entropy data) copied
// `copies` more times after itself: libjpeg only warns about the repeated scans.
std::vector<uint8_t> RepeatFirstScan(const std::vector<uint8_t>& jpeg, int copies) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)) {
    // Steps over a whole segment: two marker bytes plus a length, high byte first, that counts its
    // own two bytes. A length of 67 moves on by 69.
    at += 2 + ((size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
  }
  // Without a scan there is nothing to repeat, and the empty result tells the caller so.
  if (at + 4 > jpeg.size()) return {};
  // Skips the scan header, so that the search below begins in the entropy data.
  size_t end = at + 2 + ((size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
  // Entropy data ends at a marker other than a stuffed zero or a restart marker.
  while (end + 1 < jpeg.size() &&
         !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7))) {
    ++end;
  }
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  // The output already holds the first scan once, so zero copies rebuild the input unchanged.
  for (int i = 0; i < copies; ++i) out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(end), jpeg.end());
  return out;
}

// A progressive file whose scans repeat stops at the scan limit and says why; libjpeg's own
// tool, given the same limit, refuses the same file, and reads the ordinary files we keep.
TEST(JpegDecode, RepeatedScansStopAtTheScanLimit) {
  // Without djpeg this test fails, since half of it compares our limit with that tool's.
  ASSERT_TRUE(zrtest::HasTool("djpeg"));
  const std::vector<uint8_t> progressive =
      zrtest::WriteLibjpeg(64, 64, JCS_RGB, 3, std::vector<uint8_t>(64 * 64 * 3, 90), false, true);
  struct Case {
    int copies;
    bool decodes;
  };
  zrtest::TempDir dir;
  // The middle case leaves room for 20 scans that the file has itself, so the total stays within
  // the limit; the last case goes far past it.
  for (const Case c : {Case{0, true}, Case{LT::kMaxJpegScans - 20, true}, Case{LT::kMaxJpegScans * 30, false}}) {
    SCOPED_TRACE(c.copies);
    const std::vector<uint8_t> jpeg = RepeatFirstScan(progressive, c.copies);
    ASSERT_FALSE(jpeg.empty());
    std::string failure;
    SurfacePtr s(LT::DecodeJPEG(jpeg.data(), static_cast<int>(jpeg.size()), &failure));
    EXPECT_EQ(s != nullptr, c.decodes);
    // The reason is filled in exactly when no picture is returned.
    EXPECT_EQ(failure.empty(), c.decodes) << failure;
    if (!c.decodes) {
      // The number is written out here and does not follow LT::kMaxJpegScans, so look at both when
      // the limit changes.
      EXPECT_NE(failure.find("more than 100 scans"), std::string::npos) << failure;
    }
    zrtest::WriteFile(dir.file("scans.jpg"), std::string(jpeg.begin(), jpeg.end()));
    const int status = zrtest::RunCommand("djpeg -maxscans " + std::to_string(LT::kMaxJpegScans) + " " +
                                          zrtest::ShellQuote(dir.file("scans.jpg")) + " >/dev/null 2>&1");
    EXPECT_EQ(status == 1, !c.decodes) << status;  // 2 is success with warnings
  }
}

// Seeded mutations of valid files: every outcome is a surface or null, never a crash or a
// leak (the sanitizer build checks both). Bounded to stay a matter of seconds.
TEST(JpegDecode, MutatedFilesFailCleanly) {
  SurfacePtr src = zrtest::MakeTestSurface(24, 24);
  Block ours;
  LT::EncodeJPEG(src.get(), &ours.data, &ours.size);
  const std::vector<std::vector<uint8_t>> seeds = {
      std::vector<uint8_t>(ours.data, ours.data + ours.size),
      zrtest::WriteLibjpeg(16, 16, JCS_CMYK, 4, std::vector<uint8_t>(16 * 16 * 4, 60), true),
      zrtest::WriteLibjpeg(16, 16, JCS_RGB, 3, std::vector<uint8_t>(16 * 16 * 3, 200), false, true),
  };
  std::mt19937 rng(1234);
  int decoded = 0;
  for (int round = 0; round < 4000; ++round) {
    // Each round damages a fresh copy, so edits do not pile up from round to round.
    std::vector<uint8_t> bytes = seeds[static_cast<size_t>(round) % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 8);
    // An edit may cut the file down to two bytes. The size check then ends the loop before the
    // modulo below would divide by zero.
    for (int e = 0; e < edits && bytes.size() > 3; ++e) {
      // The first two bytes are left alone, so the start marker survives and the damage reaches
      // the code behind that first check.
      const size_t at = 2 + rng() % (bytes.size() - 2);
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<uint8_t>(rng()); break;
        case 1: bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        default: bytes.resize(at); break;
      }
    }
    SurfacePtr s = Decode(bytes);
    if (s) {
      ++decoded;
      EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS);
    }
  }
  // If no damaged file decoded, the rounds would have tested refusals only.
  EXPECT_GT(decoded, 0);
}

}  // namespace
