/*
 * Holds the library's own conversion of text to glyphs against cairo's, using the same scaled font
 * for both. Indexes, positions and extents are compared exactly, on a picture and on a scaled PDF
 * document, because a scaled font depends on the context's matrix as well as on the font. Where
 * the font lacks a character the two differ on purpose, and the fallback font's own glyph is
 * expected instead. The last tests cover surrogates in the input and wrapping on a second thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LT/draw/CairoGlyphs.h"
#include "LT/draw/LCairoDC.h"
#include "LT/draw/LPDF_DC.h"
#include "LT/draw/WrapText.h"
#include "LT/text/Utf8.h"

namespace {

// cairo's own glyphs of the text at (0, 0).
std::vector<cairo_glyph_t> CairosGlyphs(cairo_scaled_font_t* font, const std::wstring& text) {
  // With a null array passed in, cairo allocates the glyphs itself, so they are copied out and
  // then freed with cairo's own function. Empty text gives a count of 0 and an empty vector.
  const std::string utf8 = LT::ToUtf8String(text);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  EXPECT_EQ(cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr),
            CAIRO_STATUS_SUCCESS);
  std::vector<cairo_glyph_t> out(glyphs, glyphs + count);
  cairo_glyph_free(glyphs);
  return out;
}

void ExpectCairosGlyphs(LT::LCairoDC& dc, const LT::LFont& font) {
  dc.ApplyFont(font);
  // The scaled font belongs to the context and is not freed here. It is fetched after ApplyFont,
  // as setting another font would give another one.
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(dc.GetContext());
  for (const std::wstring text : {L"Item 000064", L"Größe, éà ß", L"漢字かな", L"\U0001F600 smile", L"a\tb", L""}) {
    std::vector<cairo_glyph_t> ours;
    std::vector<cairo_scaled_font_t*> fonts;
    ASSERT_TRUE(LT::TextToGlyphs(scaled, text.data(), text.size(), ours, fonts)) << LT::ToUtf8String(text);
    const std::vector<cairo_glyph_t> want = CairosGlyphs(scaled, text);
    // The loop below indexes all three vectors with one counter, so unequal sizes must stop the
    // check here.
    ASSERT_EQ(ours.size(), want.size());
    ASSERT_EQ(fonts.size(), want.size());
    // cairo's glyphs and places up to the first character the font lacks; that one and the
    // rest of its kind come from a fallback font, as that font's own glyphs.
    bool placedAsCairo = true;
    size_t character = 0;
    // i counts glyphs and character counts wchar_t units. They part where a surrogate pair takes
    // two units for one glyph: after a leading pair, glyph 1 is unit 2.
    for (size_t i = 0; i < want.size(); ++i, ++character) {
      if (fonts[i] == scaled) {
        EXPECT_EQ(ours[i].index, want[i].index);
      } else {
        placedAsCairo = false;
        EXPECT_EQ(want[i].index, 0u) << "a fallback only where the font has no glyph";
        const size_t width = text[character] >= 0xD800 && text[character] < 0xDC00 ? 2 : 1;
        // An index means something only within its own font, so the fallback font is asked for
        // this one character alone, and its first glyph is compared.
        EXPECT_EQ(ours[i].index, CairosGlyphs(fonts[i], text.substr(character, width))[0].index);
        EXPECT_NE(ours[i].index, 0u);
      }
      if (text[character] >= 0xD800 && text[character] < 0xDC00) ++character;
      // A fallback glyph may advance differently from cairo's missing-glyph box, shifting all that
      // follows, so from there on only the indexes are compared.
      if (!placedAsCairo) continue;
      EXPECT_EQ(ours[i].x, want[i].x);  // the same sums, bit for bit
      EXPECT_EQ(ours[i].y, want[i].y);
    }
  }
}

TEST(CairoGlyphs, AreCairosOwnOnPicturesAndDocuments) {
  LT::LCairoDC picture(10, 10);
  LT::LPDF_DC pdf(100, 100);
  pdf.SetScale(0.7087, 0.7087);
  // More fonts than a thread keeps, twice over: the ones pushed out are made again.
  for (int round = 0; round < 2; ++round) {
    // Each round makes 20 fonts, sizes 6 to 25, and each is used under two scales.
    for (int size = 6; size < 26; ++size) {
      const LT::LFont font(size % 2 ? L"DejaVu Sans" : L"Arial", size, size % 3 == 0, false);
      ExpectCairosGlyphs(picture, font);
      ExpectCairosGlyphs(pdf, font);
    }
  }
  pdf.Finish();
}

// Extents worked out from the thread's glyph metrics are cairo's own over the same glyphs,
// bit for bit, whatever the font, size and scale; text with fallback glyphs is measured by
// cairo run by run.
TEST(CairoGlyphs, ExtentsFromTheTableAreCairosBitForBit) {
  LT::LCairoDC picture(10, 10);
  LT::LPDF_DC pdf(100, 100);
  pdf.SetScale(0.7087, 0.7087);
  // The texts include some without ink, where only the advance is left, combining marks, letters
  // that reach below the baseline, and characters that may need a fallback font.
  const std::wstring texts[] = {L"Item 000064", L"Region 01", L"102384", L" ", L"  two  ", L"\t", L"e\u0301 a\u0308",
                                L"Größe, éà ß", L"漢字かな", L"mixed 漢字 and \U0001F600", L"\U0010FFFD", L"ffi fl —",
                                L"Grand total 12842287912", L"WAVE Ty.", L"j_g,y"};
  // The cast gives both entries one pointer type, which the list needs to be deduced.
  for (LT::LCairoDC* dc : {&picture, static_cast<LT::LCairoDC*>(&pdf)}) {
    for (int size = 5; size < 40; size += 3) {
      dc->ApplyFont(LT::LFont(size % 2 ? L"DejaVu Sans" : L"Arial", size, size % 3 == 0, size % 4 == 0));
      cairo_scaled_font_t* scaled = cairo_get_scaled_font(dc->GetContext());
      for (const std::wstring& text : texts) {
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_scaled_font_t*> fonts;
        cairo_text_extents_t got, want;
        ASSERT_TRUE(LT::TextToGlyphs(scaled, text.data(), text.size(), glyphs, fonts, nullptr, &got));
        // Measures the very glyphs and fonts the conversion returned, so a difference lies in the
        // extents and not in the choice of glyphs.
        LT::GlyphExtents(glyphs, fonts, want);
        EXPECT_TRUE(got.x_bearing == want.x_bearing && got.y_bearing == want.y_bearing && got.width == want.width &&
                    got.height == want.height && got.x_advance == want.x_advance && got.y_advance == want.y_advance)
            << LT::ToUtf8String(text) << " at " << size;
      }
    }
  }
  pdf.Finish();
}

// A surrogate without its partner must read as U+FFFD, and two that match as one character, even
// where a wchar_t could hold the character whole.
TEST(CairoGlyphs, ReadTheTextAsItsStrictUtf8) {
  LT::LCairoDC dc(10, 10);
  dc.ApplyFont(LT::LFont(L"DejaVu Sans", 10, false, false));
  cairo_scaled_font_t* font = cairo_get_scaled_font(dc.GetContext());
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_scaled_font_t*> fonts;
  const std::wstring lone = {L'a', static_cast<wchar_t>(0xD800), L'b'};
  ASSERT_TRUE(LT::TextToGlyphs(font, lone.data(), lone.size(), glyphs, fonts));
  EXPECT_EQ(glyphs[1].index, CairosGlyphs(font, L"\uFFFD")[0].index);
  const std::wstring pair = {L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  ASSERT_TRUE(LT::TextToGlyphs(font, pair.data(), pair.size(), glyphs, fonts));
  // The vector still held the first text's glyphs, so a size of 2 also shows that the call
  // replaces them and does not append.
  EXPECT_EQ(glyphs.size(), 2u);
  // The expected index comes from the main font, so this holds as long as DejaVu Sans has the
  // character itself and no fallback steps in.
  EXPECT_EQ(glyphs[1].index, CairosGlyphs(font, L"\U0001F600")[0].index);
}

TEST(WrapText, IsTheSameOnEveryThread) {
  const LT::LFont font(L"DejaVu Sans", 10, false, false);
  const std::wstring text = L"The quick brown fox jumps over the lazy dog near the river bank.";
  const std::wstring first = LT::WrapText(text, 80, font);
  // Makes sure that 80 is narrow enough to break the line; unwrapped text would compare equal
  // without testing anything.
  EXPECT_NE(first, text);
  std::wstring elsewhere;
  // The join must come before the comparison: it ends the write to elsewhere, and the lambda
  // refers to locals of this function.
  std::thread([&] { elsewhere = LT::WrapText(text, 80, font); }).join();
  EXPECT_EQ(elsewhere, first);
}

}  // namespace
