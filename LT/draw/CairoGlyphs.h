#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace LT {

// The text of glyphs as cairo_show_text_glyphs takes it.
struct GlyphText {
  std::vector<char>& utf8;
  std::vector<cairo_text_cluster_t>* clusters;  // none wanted when null
};

// The glyphs of a text in a cairo scaled font, exactly as cairo_scaled_font_text_to_glyphs
// gives them at (0, 0): one glyph per character, each placed at the sum of the advances
// before it. Glyph indices and advances come from a table the calling thread keeps per font,
// so no character is looked up in the font twice. The text is read as its strict UTF-8 form
// would be: a surrogate pair is one character, a lone surrogate U+FFFD. False (and no
// glyphs) when the font is not one of FreeType's or a character cannot be turned into one
// glyph: the caller then asks cairo itself. `fonts` receives each glyph's font: `font`, or for
// a character it has no glyph for, a fallback font that has one (FontFallback.h), kept by the
// calling thread's table as long as `font` is (reference it to keep it longer).
// With `bytes`, the characters' strict UTF-8 form goes there too, with one cluster per
// character (of one glyph) where clusters are asked for. With `extents`, what GlyphExtents
// gives for the glyphs, from the table's metrics where all are in `font`.
bool TextToGlyphs(cairo_scaled_font_t* font, const wchar_t* text, size_t count, std::vector<cairo_glyph_t>& glyphs,
                  std::vector<cairo_scaled_font_t*>& fonts, GlyphText* bytes = nullptr,
                  cairo_text_extents_t* extents = nullptr);
// What cairo_scaled_font_glyph_extents gives for the glyphs, each run of one font measured in
// its own font.
void GlyphExtents(const std::vector<cairo_glyph_t>& glyphs, const std::vector<cairo_scaled_font_t*>& fonts,
                  cairo_text_extents_t& extents);

// The ink reach (x_bearing + width, as cairo_scaled_font_glyph_extents works it out) of the
// glyphs TextToGlyphs makes of a text that grows at its end, one character at a time, so a
// piece can be measured as it grows without placing its glyphs again. Add is false (and the
// reach no longer known) when a character has no glyph of its own there.
class GrowingInkReach {
 public:
  explicit GrowingInkReach(cairo_scaled_font_t* font) : mFont(font) {}
  void Reset();
  // Adds the character at text[i] (of count), leaving i on its last wide character.
  bool Add(const wchar_t* text, size_t count, size_t& i);
  double Reach() const { return mVisible ? mMinX + (mMaxX - mMinX) : 0.0; }

 private:
  cairo_scaled_font_t* mFont;
  void* mTables = nullptr;  // the calling thread's tables: a reach is grown on one thread
  void* mTable = nullptr;   // the thread's glyph table of the font, once looked up
  uint64_t mTablesDropped = 0;
  double mX = 0;
  double mMinX = 0, mMaxX = 0;
  bool mVisible = false;
};

}  // namespace LT
