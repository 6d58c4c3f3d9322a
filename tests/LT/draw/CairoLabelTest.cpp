/*
 * Compares ways of drawing the same text that must come out alike: a glyph run against cairo's
 * text calls, a reused run against a fresh one, and a context's own DrawLabel against the shared
 * DrawLabelText. Most checks paint both ways onto two pictures of equal size and compare the
 * bytes, with a separate check that something was painted at all. The last test counts clips
 * instead, since a clip that cuts nothing leaves no trace in the pixels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "LT/draw/CairoGlyphRun.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/LPDF_DC.h"
#include "LT/draw/LabelText.h"
#include "LT/text/Utf8.h"

namespace {

const LT::LFont kSans(L"DejaVu Sans", 14, false, false);

bool SamePixels(cairo_surface_t* a, cairo_surface_t* b) {
  // Cairo may hold back drawing, so both surfaces are flushed before their memory is read. The
  // height and stride must match first, because the byte count compared is taken from the first
  // surface alone.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int height = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  return height == cairo_image_surface_get_height(b) && stride == cairo_image_surface_get_stride(b) &&
         std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                     static_cast<size_t>(height) * static_cast<size_t>(stride)) == 0;
}

// Keeps two blank pictures from passing as equal. It relies on a picture starting out as all zero
// bytes, so that one other byte means something was painted.
bool HasInk(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const size_t size = static_cast<size_t>(cairo_image_surface_get_height(s)) * cairo_image_surface_get_stride(s);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) return true;
  }
  return false;
}

TEST(CairoGlyphRun, MeasuresAndShowsAsCairosTextCallsDo) {
  for (const wchar_t* text : {L"Item 000064", L"Größe éà", L"\U0001F600 x", L" ", L""}) {
    LT::LCairoDC viaText(160, 40), viaRun(160, 40);
    for (LT::LCairoDC* dc : {&viaText, &viaRun}) dc->ApplyFont(kSans);
    // Cairo's text calls take no length, so these bytes have to end in a zero.
    const std::vector<char> utf8 = LT::ToUtf8(text);
    cairo_t* a = viaText.GetContext();
    cairo_text_extents_t want;
    cairo_text_extents(a, utf8.data(), &want);
    // The fractional position would show up in the pixels if the run rounded its origin where
    // cairo does not.
    cairo_move_to(a, 5.25, 25.5);
    cairo_show_text(a, utf8.data());

    LT::CairoGlyphRun run(viaRun.GetContext(), text);
    const cairo_text_extents_t& got = run.Extents();
    EXPECT_DOUBLE_EQ(got.x_bearing, want.x_bearing);
    EXPECT_DOUBLE_EQ(got.y_bearing, want.y_bearing);
    EXPECT_DOUBLE_EQ(got.width, want.width);
    EXPECT_DOUBLE_EQ(got.height, want.height);
    EXPECT_DOUBLE_EQ(got.x_advance, want.x_advance);
    run.Show(viaRun.GetContext(), 5.25, 25.5);
    EXPECT_TRUE(SamePixels(viaText.GetSurface(), viaRun.GetSurface())) << LT::ToUtf8String(text);
    // Here the two differ: cairo_show_text leaves the current point at the end of the text, while
    // a shown run leaves none behind.
    EXPECT_FALSE(cairo_has_current_point(viaRun.GetContext()));
  }
}

// Texts whose runs differ in every part a run keeps: length, non-Latin and combining marks,
// glyphs from a fallback font (CJK, an emoji), a character no font has, a lone surrogate, a 0.
const std::vector<std::wstring>& VariedTexts() {
  // One static list returned by reference, so begin() and end() from two separate calls belong to
  // the same vector, as the insert further down needs. The explicit length 7 keeps the zero and
  // the letters after it in the text.
  static const std::vector<std::wstring> texts = {
      L"Item 000064 and a longer line of text", L"e\u0301 a\u0308 n\u0303", L"漢字かな mixed", L"\U0001F600",
      L"\U0010FFFD", std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}, std::wstring(L"cut\0off", 7), L" ",
      L"x", L"Größe"};
  return texts;
}

TEST(CairoGlyphRun, SetAnewIsAFreshRunOfTheNewText) {
  LT::LPDF_DC pdf(100, 100);
  for (LT::LCairoDC* dc : std::vector<LT::LCairoDC*>{new LT::LCairoDC(200, 40), &pdf}) {
    dc->ApplyFont(kSans);
    cairo_t* cr = dc->GetContext();
    LT::CairoGlyphRun reused;
    // Goes through every ordered pair, 10 by 10, so each text follows longer and shorter ones and
    // anything left over from the one before would show in the extents.
    for (const std::wstring& before : VariedTexts()) {
      for (const std::wstring& text : VariedTexts()) {
        reused.Set(cr, before.data(), before.size());
        reused.Set(cr, text.data(), text.size());
        const LT::CairoGlyphRun fresh(cr, text);
        const cairo_text_extents_t& a = reused.Extents();
        const cairo_text_extents_t& b = fresh.Extents();
        EXPECT_TRUE(a.x_bearing == b.x_bearing && a.y_bearing == b.y_bearing && a.width == b.width &&
                    a.height == b.height && a.x_advance == b.x_advance && a.y_advance == b.y_advance)
            << LT::ToUtf8String(before) << " then " << LT::ToUtf8String(text);
        EXPECT_EQ(reused.IsOneSpace(), fresh.IsOneSpace());
      }
    }
    // A document has no pixels to compare. Leaving here also skips the delete below, which is
    // meant for the picture made with new; pdf lives on the stack.
    if (dc == &pdf) continue;
    // Shown, the reused run paints what a fresh one paints.
    LT::LCairoDC viaFresh(200, 40);
    viaFresh.ApplyFont(kSans);
    // All texts are painted over one another at the same spot, in the same order on both pictures,
    // so one comparison at the end covers them all.
    for (const std::wstring& text : VariedTexts()) {
      reused.Set(cr, text.data(), text.size());
      reused.Show(cr, 4, 30);
      LT::CairoGlyphRun(viaFresh.GetContext(), text).Show(viaFresh.GetContext(), 4, 30);
    }
    EXPECT_TRUE(HasInk(dc->GetSurface()));
    EXPECT_TRUE(SamePixels(dc->GetSurface(), viaFresh.GetSurface()));
    delete dc;
  }
  pdf.Finish();
}

// A label drawn by the context, which leaves out a clip that would cut nothing, against the
// same label through the shared layout, which always clips.
struct LabelCase {
  const wchar_t* text;
  LT::LRect box;
  int32_t flags;
  int32_t effect;
  bool underline;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in its
// messages, so it has to stay in the namespace of LabelCase.
void PrintTo(const LabelCase& c, std::ostream* out) { *out << LT::ToUtf8String(c.text); }

class LabelPicture : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelPicture, IsTheSameWithOrWithoutTheClipLeftOut) {
  const LabelCase& c = GetParam();
  LT::LFont font = kSans;
  font.effect = c.effect;
  font.underline = c.underline;
  // The first pass draws upright, the second scaled and turned, where the box's edges no longer
  // run along the pixel rows and columns.
  for (int transformed = 0; transformed < 2; ++transformed) {
    LT::LCairoDC own(200, 120), shared(200, 120);
    for (LT::LCairoDC* dc : {&own, &shared}) {
      dc->SetFont(font);
      dc->SetTextColor(LT::LColor(0x20, 0x40, 0x80));
      dc->SetOrigin(3, 2);
      if (transformed) {
        dc->SetScale(1.3, 1.1);
        dc->SetRotation(LT::LPoint(60, 40), 7.5);
      }
    }
    const bool fits = own.DrawLabel(c.text, c.box, c.flags, 1.05f);
    // This call also paints the shared picture, so it has to run before the pixels are compared.
    // Both ways must agree on the returned value too.
    EXPECT_EQ(fits, LT::DrawLabelText(shared, c.text, c.box, static_cast<uint32_t>(c.flags), 1.05f));
    EXPECT_TRUE(HasInk(own.GetSurface()));
    EXPECT_TRUE(SamePixels(own.GetSurface(), shared.GetSurface()))
        << LT::ToUtf8String(c.text) << (transformed ? " scaled and turned" : "");
  }
}

// The cases lie on both sides of the choice: labels with room to spare, and labels too wide or too
// tall for their box, where leaving out the clip would let ink through. Tight boxes and text
// effects test the cases near the border.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPicture,
    ::testing::Values(LabelCase{L"Fits well", {10, 10, 150, 60}, 1 | 8, 0, false},
                      LabelCase{L"Total\n42", {10, 10, 150, 80}, 4 | 16, 0, false},
                      LabelCase{L"Centred\nlines\nhere", {10, 5, 150, 100}, 2 | 32, 0, false},
                      LabelCase{L"Far too wide for its box", {10, 10, 60, 40}, 1, 0, false},
                      LabelCase{L"Right and too wide", {10, 10, 60, 40}, 4, 0, false},
                      LabelCase{L"Cut\nbelow\nthe box", {10, 10, 150, 30}, 1, 0, false},
                      LabelCase{L"Tight", {10, 10, 40, 16}, 16, 0, false},
                      LabelCase{L"Shadowed", {10, 10, 150, 60}, 1, 4, false},
                      LabelCase{L"Raised", {10, 10, 150, 60}, 16, 1, false},
                      LabelCase{L"Underlined", {10, 10, 150, 60}, 1, 0, true}));

// The context keeps its label buffers from one label to the next: labels of many lines, then
// fewer, then of other scripts, drawn in turn, paint what the shared layout paints.
TEST(LabelPicture, ManyInTurnPaintAsEachAlone) {
  LT::LCairoDC own(300, 400), shared(300, 400);
  std::vector<std::wstring> texts = {L"one\ntwo\nthree\nfour", L"short", L"", L"two\nlines"};
  texts.insert(texts.end(), VariedTexts().begin(), VariedTexts().end());
  // Each label starts 26 below the last in a box 60 high, so neighbours overlap and a clip left in
  // force would cut the next one. The 14 texts end at y = 340, whose box reaches exactly the
  // picture's height of 400. Widths vary with y: 122 at 2, 148 at 28.
  int32_t y = 2;
  for (const std::wstring& text : texts) {
    const LT::LRect box(5, y, 120 + y % 70, 60);
    for (LT::LCairoDC* dc : {&own, &shared}) dc->SetFont(kSans);
    EXPECT_EQ(own.DrawLabel(text, box, 1 | 8, 1.0f), LT::DrawLabelText(shared, text, box, 1 | 8, 1.0f))
        << LT::ToUtf8String(text);
    y += 26;
  }
  EXPECT_TRUE(HasInk(own.GetSurface()));
  EXPECT_TRUE(SamePixels(own.GetSurface(), shared.GetSurface()));
}

// Counts the clips a label pushes.
template <class Context>
class ClipCounter : public Context {
 public:
  using Context::Context;
  using Context::Clip;
  // Counts and then passes the clip on, so the label is drawn as usual. The using line above keeps
  // the base's other Clip overloads visible, which this override would otherwise hide; those are
  // not counted.
  void Clip(int32_t x, int32_t y, int32_t w, int32_t h) override {
    ++clips;
    Context::Clip(x, y, w, h);
  }
  int clips = 0;
};

template <class Context>
int ClipsOf(Context& dc, const wchar_t* text, const LT::LRect& box, int32_t flags = 1 | 8) {
  dc.SetFont(kSans);
  // Set back for each label, so the result is that label's count and not a running total.
  dc.clips = 0;
  dc.DrawLabel(text, box, flags, 1.0f);
  return dc.clips;
}

TEST(LabelClip, IsLeftOutOnlyWhereNothingCrossesIt) {
  LT::LCairoDC meter(1, 1);
  // The box is built from the measured text and the font's line height, so the label fills it with
  // nothing to spare, whatever the installed font's metrics are.
  const LT::LSize snub = meter.MeasureText(L"Snub", kSans);
  int32_t lineHeight = 0, leading = 0;
  meter.GetFontMetrics(lineHeight, leading, &kSans);
  const LT::LRect snubBox(20, 20, snub.width, lineHeight);
  // A document keeps the geometry: ink inside the clip is all it takes.
  ClipCounter<LT::LPDF_DC> pdf(300, 200);
  EXPECT_EQ(ClipsOf(pdf, L"Snub", snubBox), 0);
  // The first of these two boxes, 30 wide, is too narrow for its text; the second has the width
  // but is one line high for two lines. Each overflow alone must bring the clip back.
  EXPECT_EQ(ClipsOf(pdf, L"Cut at the side", LT::LRect(20, 20, 30, 40)), 1);
  EXPECT_EQ(ClipsOf(pdf, L"Cut\nbelow", LT::LRect(20, 20, 100, lineHeight)), 1);
  EXPECT_EQ(pdf.clips, 1);
  pdf.Finish();
  // Pixels want room for rounding and shading.
  ClipCounter<LT::LCairoDC> picture(300, 200);
  // The same exact fit that needs no clip in the document needs one here; with 10 more each way it
  // is left out again.
  EXPECT_EQ(ClipsOf(picture, L"Snub", snubBox), 1);
  EXPECT_EQ(ClipsOf(picture, L"Snub", LT::LRect(20, 20, snub.width + 10, lineHeight + 10), 2 | 16), 0);
}

}  // namespace
