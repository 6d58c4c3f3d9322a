#include "LT/draw/CairoGlyphs.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>

#include "LT/draw/FontFallback.h"
#include "LT/draw/MissingGlyphs.h"
#include "platform/shared/Utf8Codec.h"

namespace LT {
namespace {

struct GlyphInfo {
  cairo_scaled_font_t* font = nullptr;  // the fallback font that has the glyph; null: the table's
  unsigned long index = 0;
  double xAdvance = 0;
  double yAdvance = 0;
  // The ink box as cairo keeps it for the glyph (its metrics), the values cairo's extents
  // start from.
  double xBearing = 0;
  double yBearing = 0;
  double inkWidth = 0;
  double inkHeight = 0;
  bool inked = false;  // cairo leaves glyphs without ink out of extents
  bool known = false;
};

// What cairo makes of one character: its glyph and that glyph's metrics. Glyph extents at
// (0, 0) give the bearings and advances exactly; the width and height come exactly from the
// glyph placed where its ink box starts at 0 (at (0, 0) they would come as a difference).
GlyphInfo AskCairo(cairo_scaled_font_t* font, char32_t c) {
  std::vector<char> utf8;
  fbl::utf8::AppendCodePoint(c, utf8);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  GlyphInfo info;
  if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1) {
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(font, glyphs, 1, &e);
    cairo_glyph_t atInk = {glyphs[0].index, -e.x_bearing, -e.y_bearing};
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(font, &atInk, 1, &ink);
    info.index = glyphs[0].index;
    info.xAdvance = e.x_advance;
    info.yAdvance = e.y_advance;
    info.xBearing = e.x_bearing;
    info.yBearing = e.y_bearing;
    info.inkWidth = ink.width;
    info.inkHeight = ink.height;
    info.inked = ink.width != 0 && ink.height != 0;
    info.known = cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS;
  }
  cairo_glyph_free(glyphs);
  return info;
}

struct ScaledFontDeleter {
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, ScaledFontDeleter>;

// One font's characters; the font is referenced so that its address stays its own. A drawn
// character the font has no glyph for (glyph 0) takes the glyph of a fallback font: one
// found before when it has the character, else fontconfig's choice (FontFallback.h).
class FontGlyphs {
 public:
  explicit FontGlyphs(cairo_scaled_font_t* font) : mFont(cairo_scaled_font_reference(font)) {}
  FontGlyphs(const FontGlyphs&) = delete;
  FontGlyphs& operator=(const FontGlyphs&) = delete;

  cairo_scaled_font_t* Font() const { return mFont.get(); }
  const GlyphInfo& Of(char32_t c) {
    GlyphInfo& info = c < mAscii.size() ? mAscii[c] : mOthers[c];
    if (!info.known) {
      info = AskCairo(mFont.get(), c);
      if (info.known && info.index == 0 && NeedsGlyph(c)) info = Fallback(c, info);
    }
    if (info.index == 0 && info.known && NeedsGlyph(c)) NoteMissingGlyph(c);  // no font had one
    return info;
  }

 private:
  GlyphInfo Fallback(char32_t c, const GlyphInfo& missing) {
    for (const ScaledFontPtr& font : mFallbacks) {
      if (GlyphInfo info = AskCairo(font.get(), c); info.known && info.index != 0) return WithFont(info, font.get());
    }
    ScaledFontPtr font(CreateFallbackFont(mFont.get(), c));
    if (!font) return missing;
    const GlyphInfo info = AskCairo(font.get(), c);
    if (!info.known || info.index == 0) return missing;
    mFallbacks.push_back(std::move(font));
    return WithFont(info, mFallbacks.back().get());
  }
  static GlyphInfo WithFont(GlyphInfo info, cairo_scaled_font_t* font) {
    info.font = font;
    return info;
  }

  ScaledFontPtr mFont;
  std::array<GlyphInfo, 128> mAscii{};
  std::unordered_map<char32_t, GlyphInfo> mOthers;
  std::vector<ScaledFontPtr> mFallbacks;  // in the order they were found
};

// The fonts of one thread, the most recently used first; a few are enough for a report.
class ThreadGlyphs {
 public:
  FontGlyphs& For(cairo_scaled_font_t* font) {
    for (size_t i = 0; i < mFonts.size(); ++i) {
      if (mFonts[i]->Font() != font) continue;
      if (i != 0) std::swap(mFonts[0], mFonts[i]);
      return *mFonts[0];
    }
    if (mFonts.size() == kFonts) {
      mFonts.pop_back();
      ++mDropped;
    }
    mFonts.insert(mFonts.begin(), std::make_unique<FontGlyphs>(font));
    return *mFonts[0];
  }
  // How many tables were let go: one found before is still there while this stays the same.
  uint64_t Dropped() const { return mDropped; }

 private:
  uint64_t mDropped = 0;
  static constexpr size_t kFonts = 16;
  std::vector<std::unique_ptr<FontGlyphs>> mFonts;
};

// The character at i, as strict UTF-8 has it: a lone surrogate and anything past U+10FFFF
// become U+FFFD. i then stands on the character's last wide character.
char32_t CharacterAt(const wchar_t* text, size_t count, size_t& i) {
  if (const auto plain = static_cast<char32_t>(text[i]); plain < 0xD800) return plain;  // most are
  const char32_t c = fbl::utf8::CodePointAt(text, count, i);
  if (fbl::utf8::IsHighSurrogate(c) || fbl::utf8::IsLowSurrogate(c) || c > 0x10FFFF) return fbl::utf8::kReplacement;
  return c;
}

void AppendText(char32_t c, GlyphText& out) {
  if (c < 0x80) {
    out.utf8.push_back(static_cast<char>(c));
    if (out.clusters) out.clusters->push_back({1, 1});
    return;
  }
  const size_t before = out.utf8.size();
  fbl::utf8::AppendCodePoint(c, out.utf8);
  if (out.clusters) out.clusters->push_back({static_cast<int>(out.utf8.size() - before), 1});
}

ThreadGlyphs& Tables() {
  thread_local ThreadGlyphs fonts;
  return fonts;
}

// The calling thread's table for a FreeType font; none for other fonts and fonts in error.
FontGlyphs* TableFor(cairo_scaled_font_t* font) {
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS || cairo_scaled_font_get_type(font) != CAIRO_FONT_TYPE_FT) {
    return nullptr;
  }
  return &Tables().For(font);
}

}  // namespace

namespace {

// The union of ink boxes as cairo forms it: the first box as it is, then each edge pushed out.
struct InkBox {
  void Take(double left, double top, double right, double bottom) {
    minX = inked ? std::min(minX, left) : left;
    minY = inked ? std::min(minY, top) : top;
    maxX = inked ? std::max(maxX, right) : right;
    maxY = inked ? std::max(maxY, bottom) : bottom;
    inked = true;
  }
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool inked = false;
};

// The ink boxes of runs of glyphs, each measured as a whole, joined at the runs' places.
class JoinedExtents {
 public:
  void Add(const cairo_glyph_t& first, const cairo_text_extents_t& run) {
    if (run.width != 0 && run.height != 0) {
      const double left = first.x + run.x_bearing, top = first.y + run.y_bearing;
      mBox.Take(left, top, left + run.width, top + run.height);
    }
    mLastX = first.x + run.x_advance;
    mLastY = first.y + run.y_advance;
  }
  void Finish(const cairo_glyph_t& first, cairo_text_extents_t& extents) const {
    extents = {};
    extents.x_advance = mLastX - first.x;
    extents.y_advance = mLastY - first.y;
    if (!mBox.inked) return;
    extents.x_bearing = mBox.minX - first.x;
    extents.y_bearing = mBox.minY - first.y;
    extents.width = mBox.maxX - mBox.minX;
    extents.height = mBox.maxY - mBox.minY;
  }

 private:
  InkBox mBox;
  double mLastX = 0, mLastY = 0;
};

// What cairo_scaled_font_glyph_extents gives for glyphs of one font placed from (0, 0),
// worked out from their metrics with cairo's own sums in cairo's order.
class RunExtents {
 public:
  void Add(const GlyphInfo& info, double x, double y) {
    if (info.inked) {
      const double left = info.xBearing + x, top = info.yBearing + y;
      mBox.Take(left, top, left + info.inkWidth, top + info.inkHeight);
    }
    mEndX = x + info.xAdvance;
    mEndY = y + info.yAdvance;
  }
  cairo_text_extents_t Extents() const {
    cairo_text_extents_t e{};
    if (mBox.inked) e = {mBox.minX - 0.0, mBox.minY - 0.0, mBox.maxX - mBox.minX, mBox.maxY - mBox.minY, 0, 0};
    e.x_advance = mEndX - 0.0;
    e.y_advance = mEndY - 0.0;
    return e;
  }

 private:
  InkBox mBox;
  double mEndX = 0, mEndY = 0;
};

}  // namespace

bool TextToGlyphs(cairo_scaled_font_t* font, const wchar_t* text, size_t count, std::vector<cairo_glyph_t>& glyphs,
                  std::vector<cairo_scaled_font_t*>& fonts, GlyphText* out, cairo_text_extents_t* extents) {
  glyphs.clear();
  fonts.clear();
  if (out) {
    out->utf8.clear();
    if (out->clusters) out->clusters->clear();
  }
  FontGlyphs* found = TableFor(font);
  if (!found) return false;
  FontGlyphs& table = *found;
  RunExtents run;
  bool oneFont = true;
  double x = 0, y = 0;
  for (size_t i = 0; i < count; ++i) {
    const char32_t c = CharacterAt(text, count, i);
    const GlyphInfo& info = table.Of(c);
    if (!info.known) {
      glyphs.clear();
      fonts.clear();
      return false;
    }
    glyphs.push_back({info.index, x, y});
    fonts.push_back(info.font ? info.font : font);
    if (out) AppendText(c, *out);
    oneFont = oneFont && !info.font;
    if (extents && oneFont) run.Add(info, x, y);
    x += info.xAdvance;
    y += info.yAdvance;
  }
  if (!extents) return true;
  if (!oneFont) {
    GlyphExtents(glyphs, fonts, *extents);
  } else if (glyphs.empty()) {
    *extents = {};
  } else {
    // As GlyphExtents joins the one run cairo would measure.
    JoinedExtents joined;
    joined.Add(glyphs[0], run.Extents());
    joined.Finish(glyphs[0], *extents);
  }
  return true;
}

void GlyphExtents(const std::vector<cairo_glyph_t>& glyphs, const std::vector<cairo_scaled_font_t*>& fonts,
                  cairo_text_extents_t& extents) {
  extents = {};
  if (glyphs.empty()) return;
  // Each run of one font measured by its font, the ink boxes joined at the runs' places.
  JoinedExtents joined;
  for (size_t start = 0; start < glyphs.size();) {
    size_t end = start + 1;
    while (end < glyphs.size() && fonts[end] == fonts[start]) ++end;
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(fonts[start], glyphs.data() + start, static_cast<int>(end - start), &e);
    joined.Add(glyphs[start], e);
    start = end;
  }
  joined.Finish(glyphs[0], extents);
}

void GrowingInkReach::Reset() {
  mX = mMinX = mMaxX = 0;
  mVisible = false;
}

// The table is looked up once, and again only where the thread has let some table go since.
bool GrowingInkReach::Add(const wchar_t* text, size_t count, size_t& i) {
  if (!mTables) mTables = &Tables();
  const ThreadGlyphs& tables = *static_cast<const ThreadGlyphs*>(mTables);
  if (!mTable || mTablesDropped != tables.Dropped()) {
    mTable = TableFor(mFont);
    mTablesDropped = tables.Dropped();
  }
  if (!mTable) return false;
  // The same sums in the same order as cairo's over the glyphs TextToGlyphs places.
  const GlyphInfo& info = static_cast<FontGlyphs*>(mTable)->Of(CharacterAt(text, count, i));
  if (!info.known) return false;
  if (info.inked) {
    const double left = info.xBearing + mX;
    const double right = left + info.inkWidth;
    mMinX = mVisible ? std::min(mMinX, left) : left;
    mMaxX = mVisible ? std::max(mMaxX, right) : right;
    mVisible = true;
  }
  mX += info.xAdvance;
  return true;
}

}  // namespace LT
