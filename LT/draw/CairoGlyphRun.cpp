#include "LT/draw/CairoGlyphRun.h"

#include <algorithm>

#include "LT/draw/CairoGlyphs.h"
#include "LT/text/Utf8.h"

namespace LT {
namespace {

// cairo hands back its own array when the one given is too short; keep the contents and
// free it.
template <class T>
void Keep(std::vector<T>& kept, T* given, int count, void (*release)(T*)) {
  if (given != kept.data()) {
    kept.assign(given, given + count);
    release(given);
  } else {
    kept.resize(static_cast<size_t>(count));
  }
}

}  // namespace

void CairoGlyphRun::Clear() {
  mUtf8.clear();
  mGlyphs.clear();
  mFonts.clear();
  mClusters.clear();
  mClusterFlags = static_cast<cairo_text_cluster_flags_t>(0);
  mExtents = {};
  mFallbacks.clear();
}

void CairoGlyphRun::Set(cairo_t* cr, const wchar_t* text, size_t count) {
  Clear();
  // cairo's text calls take the text as a C string: it ends at a 0 character.
  count = static_cast<size_t>(std::find(text, text + count, L'\0') - text);
  if (count == 0) return;
  const bool keepsText = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  GlyphText bytes{mUtf8, keepsText ? &mClusters : nullptr};
  if (TextToGlyphs(font, text, count, mGlyphs, mFonts, &bytes, &mExtents)) {
    FindFallbackRuns(font);
    return;
  }
  std::vector<int32_t> offsets;
  ToStrictUtf8WithCharOffsets(std::wstring(text, count), mUtf8, offsets);  // cairo takes nothing but valid UTF-8
  mUtf8.pop_back();                                                        // its 0
  if (AskCairo(cr, keepsText) && !mGlyphs.empty()) {
    cairo_glyph_extents(cr, mGlyphs.data(), static_cast<int>(mGlyphs.size()), &mExtents);
  }
}

// The runs of glyphs whose font is not the context's, each holding its font: the thread's
// glyph table that lent it may let it go before the run is shown.
void CairoGlyphRun::FindFallbackRuns(cairo_scaled_font_t* font) {
  const std::vector<cairo_scaled_font_t*>& fonts = mFonts;
  if (std::all_of(fonts.begin(), fonts.end(), [font](cairo_scaled_font_t* f) { return f == font; })) return;
  size_t byte = 0;
  for (size_t i = 0; i < fonts.size();) {
    size_t end = i + 1;
    while (end < fonts.size() && fonts[end] == fonts[i]) ++end;
    size_t bytes = 0;
    for (size_t k = i; k < end && k < mClusters.size(); ++k) bytes += static_cast<size_t>(mClusters[k].num_bytes);
    if (fonts[i] != font) {
      std::shared_ptr<cairo_scaled_font_t> held(cairo_scaled_font_reference(fonts[i]), cairo_scaled_font_destroy);
      mFallbacks.push_back({std::move(held), i, end - i, byte, bytes});
    }
    byte += bytes;
    i = end;
  }
}

bool CairoGlyphRun::AskCairo(cairo_t* cr, bool keepsText) {
  // The toy font API gives at most one glyph and one cluster per byte.
  mGlyphs.resize(mUtf8.size());
  cairo_glyph_t* glyphs = mGlyphs.data();
  int glyphCount = static_cast<int>(mGlyphs.size());
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  if (keepsText) {
    mClusters.resize(mUtf8.size());
    clusters = mClusters.data();
    clusterCount = static_cast<int>(mClusters.size());
  }
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
      cairo_get_scaled_font(cr), 0, 0, mUtf8.data(), static_cast<int>(mUtf8.size()), &glyphs, &glyphCount,
      keepsText ? &clusters : nullptr, keepsText ? &clusterCount : nullptr, keepsText ? &mClusterFlags : nullptr);
  if (status != CAIRO_STATUS_SUCCESS) {
    // Nothing is shown, and the context is not put into cairo's permanent error state.
    if (glyphs != mGlyphs.data()) cairo_glyph_free(glyphs);
    if (keepsText && clusters != mClusters.data()) cairo_text_cluster_free(clusters);
    mGlyphs.clear();
    mClusters.clear();
    return false;
  }
  Keep(mGlyphs, glyphs, glyphCount, cairo_glyph_free);
  if (keepsText) Keep(mClusters, clusters, clusterCount, cairo_text_cluster_free);
  return true;
}

const cairo_glyph_t* CairoGlyphRun::PlacedAt(double x, double y) {
  mPlaced.resize(mGlyphs.size());
  for (size_t i = 0; i < mGlyphs.size(); ++i) {
    mPlaced[i].index = mGlyphs[i].index;
    mPlaced[i].x = mGlyphs[i].x + x;
    mPlaced[i].y = mGlyphs[i].y + y;
  }
  return mPlaced.data();
}

void CairoGlyphRun::Emit(cairo_t* cr, const cairo_glyph_t* placed, size_t first, size_t count, size_t firstByte,
                         size_t byteCount, bool path) {
  if (count == 0) return;
  if (path) {
    cairo_glyph_path(cr, placed + first, static_cast<int>(count));
  } else if (mClusters.empty()) {
    cairo_show_glyphs(cr, placed + first, static_cast<int>(count));
  } else {
    cairo_show_text_glyphs(cr, mUtf8.data() + firstByte, static_cast<int>(byteCount), placed + first,
                           static_cast<int>(count), mClusters.data() + first, static_cast<int>(count), mClusterFlags);
  }
}

// Without fallback runs the glyphs go out at once; with them, the stretches between in the
// context's font, and each fallback run in its font inside a saved state (a save keeps the
// path, so glyph paths add up alike).
void CairoGlyphRun::Show(cairo_t* cr, double x, double y) { Draw(cr, x, y, false); }

void CairoGlyphRun::AddPath(cairo_t* cr, double x, double y) { Draw(cr, x, y, true); }

void CairoGlyphRun::Draw(cairo_t* cr, double x, double y, bool path) {
  if (mGlyphs.empty()) return;
  const cairo_glyph_t* placed = PlacedAt(x, y);
  size_t glyph = 0, byte = 0;
  for (const FallbackRun& run : mFallbacks) {
    Emit(cr, placed, glyph, run.firstGlyph - glyph, byte, run.firstByte - byte, path);
    cairo_save(cr);
    cairo_set_scaled_font(cr, run.font.get());
    Emit(cr, placed, run.firstGlyph, run.glyphCount, run.firstByte, run.byteCount, path);
    cairo_restore(cr);
    glyph = run.firstGlyph + run.glyphCount;
    byte = run.firstByte + run.byteCount;
  }
  Emit(cr, placed, glyph, mGlyphs.size() - glyph, byte, mUtf8.size() - byte, path);
}

}  // namespace LT
