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

CairoGlyphRun::CairoGlyphRun(cairo_t* cr, const std::wstring& whole) {
  // cairo's text calls take the text as a C string: it ends at a 0 character.
  const size_t end = whole.find(L'\0');
  const std::wstring cut = end == std::wstring::npos ? std::wstring() : whole.substr(0, end);
  const std::wstring& text = end == std::wstring::npos ? whole : cut;
  std::vector<int32_t> offsets;
  ToStrictUtf8WithCharOffsets(text, mUtf8, offsets);  // cairo takes nothing but valid UTF-8
  mUtf8.pop_back();                                    // its 0
  if (mUtf8.empty()) return;
  const bool keepsText = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
  if (TextToGlyphs(cairo_get_scaled_font(cr), text.data(), text.size(), mGlyphs)) {
    // One glyph and one cluster per character; the second half of a pair has no bytes.
    if (keepsText) {
      for (size_t i = 0; i < text.size(); ++i) {
        if (offsets[i + 1] > offsets[i]) mClusters.push_back({offsets[i + 1] - offsets[i], 1});
      }
    }
  } else if (!AskCairo(cr, keepsText)) {
    return;
  }
  if (!mGlyphs.empty()) cairo_glyph_extents(cr, mGlyphs.data(), static_cast<int>(mGlyphs.size()), &mExtents);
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

void CairoGlyphRun::Show(cairo_t* cr, double x, double y) {
  if (mGlyphs.empty()) return;
  const cairo_glyph_t* placed = PlacedAt(x, y);
  const int count = static_cast<int>(mGlyphs.size());
  if (mClusters.empty()) {
    cairo_show_glyphs(cr, placed, count);
  } else {
    cairo_show_text_glyphs(cr, mUtf8.data(), static_cast<int>(mUtf8.size()), placed, count, mClusters.data(),
                           static_cast<int>(mClusters.size()), mClusterFlags);
  }
}

void CairoGlyphRun::AddPath(cairo_t* cr, double x, double y) {
  if (mGlyphs.empty()) return;
  cairo_glyph_path(cr, PlacedAt(x, y), static_cast<int>(mGlyphs.size()));
}

}  // namespace LT
