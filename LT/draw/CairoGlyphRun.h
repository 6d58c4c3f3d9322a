#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace LT {

// One line of text turned into glyphs once, in the font a cairo context has at the time, so
// that measuring and showing it use the same glyphs: cairo_text_extents and cairo_show_text
// would each convert and look up the text again. The run shows what cairo_show_text shows,
// with the text and its clusters on targets that keep them (PDF), but leaves no current
// point behind: a later arc would otherwise begin with a line from the end of the text.
class CairoGlyphRun {
 public:
  CairoGlyphRun(cairo_t* cr, const std::wstring& text);
  CairoGlyphRun(const CairoGlyphRun&) = delete;
  CairoGlyphRun& operator=(const CairoGlyphRun&) = delete;
  CairoGlyphRun(CairoGlyphRun&&) = default;
  CairoGlyphRun& operator=(CairoGlyphRun&&) = default;

  // As cairo_text_extents gives them, relative to the first glyph's origin.
  const cairo_text_extents_t& Extents() const { return mExtents; }
  bool Empty() const { return mGlyphs.empty(); }
  // The glyphs with the first one's origin at (x, y), shown or added to the path.
  void Show(cairo_t* cr, double x, double y);
  void AddPath(cairo_t* cr, double x, double y);

 private:
  const cairo_glyph_t* PlacedAt(double x, double y);

  std::vector<char> mUtf8;  // without its 0
  std::vector<cairo_glyph_t> mGlyphs;
  std::vector<cairo_text_cluster_t> mClusters;  // empty where the target keeps no text
  cairo_text_cluster_flags_t mClusterFlags = static_cast<cairo_text_cluster_flags_t>(0);
  cairo_text_extents_t mExtents{};
  std::vector<cairo_glyph_t> mPlaced;
};

}  // namespace LT
