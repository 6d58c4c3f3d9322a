#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace LT {

// One line of text turned into glyphs once, in the font a cairo context has at the time, so
// that measuring and showing it use the same glyphs: cairo_text_extents and cairo_show_text
// would each convert and look up the text again. Characters are looked up in the per-thread
// glyph tables (CairoGlyphs.h) where they can be. The run shows what cairo_show_text shows,
// with the text and its clusters on targets that keep them (PDF), but leaves no current
// point behind: a later arc would otherwise begin with a line from the end of the text.
// Characters the context's font has no glyph for are shown in a fallback font, each run of
// one font with its own font and the rest of the context as it is.
// A run can be set anew to another text, keeping its buffers, so that drawing many labels
// does not allocate per label.
class CairoGlyphRun {
 public:
  CairoGlyphRun() = default;
  CairoGlyphRun(cairo_t* cr, const std::wstring& text) { Set(cr, text.data(), text.size()); }
  // Replaces the run by count characters of text in the context's font.
  void Set(cairo_t* cr, const wchar_t* text, size_t count);
  CairoGlyphRun(const CairoGlyphRun&) = delete;
  CairoGlyphRun& operator=(const CairoGlyphRun&) = delete;
  CairoGlyphRun(CairoGlyphRun&&) = default;
  CairoGlyphRun& operator=(CairoGlyphRun&&) = default;

  // As cairo_text_extents gives them, relative to the first glyph's origin.
  const cairo_text_extents_t& Extents() const { return mExtents; }
  // The text is one space, which has no ink: it is measured by its advance.
  bool IsOneSpace() const { return mUtf8.size() == 1 && mUtf8[0] == ' '; }
  // The glyphs with the first one's origin at (x, y), shown or added to the path.
  void Show(cairo_t* cr, double x, double y);
  void AddPath(cairo_t* cr, double x, double y);

 private:
  // A stretch of glyphs in one fallback font (with its clusters and bytes, where kept).
  struct FallbackRun {
    std::shared_ptr<cairo_scaled_font_t> font;
    size_t firstGlyph = 0, glyphCount = 0;
    size_t firstByte = 0, byteCount = 0;
  };

  // cairo's own conversion of the text; false when it refuses the text.
  bool AskCairo(cairo_t* cr, bool keepsText);
  void Clear();
  void FindFallbackRuns(cairo_scaled_font_t* font);
  const cairo_glyph_t* PlacedAt(double x, double y);
  // Shows or adds to the path glyphs first..first+count in the context's font.
  void Draw(cairo_t* cr, double x, double y, bool path);
  void Emit(cairo_t* cr, const cairo_glyph_t* placed, size_t first, size_t count, size_t firstByte, size_t byteCount,
            bool path);

  std::vector<char> mUtf8;  // without its 0
  std::vector<cairo_glyph_t> mGlyphs;
  std::vector<cairo_scaled_font_t*> mFonts;  // each glyph's, while the run is set
  std::vector<cairo_text_cluster_t> mClusters;  // empty where the target keeps no text
  cairo_text_cluster_flags_t mClusterFlags = static_cast<cairo_text_cluster_flags_t>(0);
  cairo_text_extents_t mExtents{};
  std::vector<cairo_glyph_t> mPlaced;
  std::vector<FallbackRun> mFallbacks;  // in glyph order
};

}  // namespace LT
