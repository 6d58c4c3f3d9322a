/*
 * Draws each sample twice, once straight onto a cairo target and once by way of a recorded page
 * script, and compares the pixels of the two. The image test reads the surfaces' memory directly,
 * while the PDF test writes two files and has pdftoppm turn them into pixels first. Both get their
 * second drawing from ReplayRecorded and their verdict from CountDifferent, and both accept a
 * thousandth of the samples being off.
 */
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "LT/draw/LCairoDC.h"
#include "LT/record/LRecordDC.h"
#include "LT/record/LRecordScript.h"
#include "support/ExternalTools.h"
#include "support/Pnm.h"
#include "support/TempDir.h"
#include "tests/LT/record/SampleDrawing.h"

namespace {

constexpr int kWidth = 200, kHeight = 150;

// Only the script text passes from the recorder to the target, so a drawing the text fails to
// carry shows up as differing pixels. The parsed records are freed after the replay has used them.
void ReplayRecorded(void (*draw)(LT::I_LDC&), LT::I_LDC& target) {
  LT::LRecordDC recorder;
  draw(recorder);
  LT::LRecordScript script;
  LT::ParseRecordScript(script, recorder.Script);
  LT::ReplayRecordScript(script, target, -1, 0);
  LT::FreeRecordScript(script);
}

// Pixels whose channels differ by more than a rounding step, over all pixels.
size_t CountDifferent(const uint8_t* a, const uint8_t* b, size_t samples) {
  size_t differing = 0;
  for (size_t i = 0; i < samples; ++i) {
    // The count is of channel bytes, so one pixel off in three channels adds 3. A difference of 24
    // still passes and 25 counts.
    if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > 24) ++differing;
  }
  return differing;
}

// Drawing straight onto a context and replaying its page script there must look the same.
class ReplayPixels : public testing::TestWithParam<void (*)(LT::I_LDC&)> {};

TEST_P(ReplayPixels, ImageMatchesDirectDrawing) {
  LT::LCairoDC direct(kWidth, kHeight), replayed(kWidth, kHeight);
  GetParam()(direct);
  ReplayRecorded(GetParam(), replayed);
  // Cairo may hold drawing back, so both surfaces are flushed before their memory is read.
  cairo_surface_flush(direct.GetSurface());
  cairo_surface_flush(replayed.GetSurface());
  const unsigned char* a = cairo_image_surface_get_data(direct.GetSurface());
  const unsigned char* b = cairo_image_surface_get_data(replayed.GetSurface());
  // Both surfaces have the same size, so one stride serves for both. At four bytes a pixel, 800 x
  // 150 gives 120000 bytes, of which 120 may differ.
  const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(direct.GetSurface())) * kHeight;
  size_t painted = 0;
  // Two blank images would match perfectly, so pixels with a non-zero fourth byte, the alpha of a
  // little-endian ARGB32 pixel, are counted to prove that something was drawn.
  for (size_t i = 3; i < bytes; i += 4) painted += a[i] != 0;
  EXPECT_GT(painted, 5000u);
  EXPECT_LE(CountDifferent(a, b, bytes), bytes / 1000);
}

// A PDF of the drawing, rendered back to pixels by poppler.
zrtest::PnmImage RenderPdf(const zrtest::TempDir& dir, const std::string& name, void (*draw)(LT::I_LDC&),
                           bool replay) {
  const std::string pdf = dir.file(name + ".pdf").string();
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), kWidth, kHeight);
  {
    LT::LCairoDC dc(surface, cairo_create(surface), kWidth, kHeight);
    if (replay) {
      ReplayRecorded(draw, dc);
    } else {
      draw(dc);
    }
    // pdftoppm opens the file next, so the PDF has to be complete by the end of this block.
    dc.Finish();
  }
  const std::string out = dir.file(name).string();
  // With -singlefile the output name gets no page number, which is why out + ".ppm" finds it. A
  // PDF point is 1/72 inch, so 144 dpi turns 200 x 150 points into 400 x 300 pixels.
  EXPECT_EQ(zrtest::RunCommand("pdftoppm -r 144 -singlefile " + zrtest::ShellQuote(pdf) + " " +
                               zrtest::ShellQuote(out)),
            0);
  zrtest::PnmImage image;
  EXPECT_TRUE(zrtest::ReadPnm(out + ".ppm", image));
  return image;
}

TEST_P(ReplayPixels, PdfMatchesDirectDrawing) {
  ZR_REQUIRE_TOOLS("pdftoppm");
  zrtest::TempDir dir;
  const zrtest::PnmImage direct = RenderPdf(dir, "direct", GetParam(), false);
  const zrtest::PnmImage replayed = RenderPdf(dir, "replayed", GetParam(), true);
  ASSERT_EQ(direct.width, kWidth * 2);
  ASSERT_EQ(replayed.width, direct.width);
  // CountDifferent walks both buffers with one count, so unequal sizes must stop the test here.
  ASSERT_EQ(replayed.samples.size(), direct.samples.size());
  const size_t n = direct.samples.size();
  EXPECT_LE(CountDifferent(direct.samples.data(), replayed.samples.data(), n), n / 1000);
}

INSTANTIATE_TEST_SUITE_P(Samples, ReplayPixels, testing::Values(&zrtest::DrawSample, &zrtest::DrawShiftedSample),
                         [](const testing::TestParamInfo<void (*)(LT::I_LDC&)>& info) {
                           // The index follows the order of the Values list, so the names must
                           // change along with it.
                           return info.index == 0 ? std::string("Plain") : std::string("Shifted");
                         });

}  // namespace
