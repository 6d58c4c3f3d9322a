#pragma once

namespace LT {

// Watches the texts the calling thread measures and draws while it lives for a character that
// no installed font has a glyph for, which is drawn as the font's missing-glyph box: a text
// drawing body reports what the reader cannot see. Watches nest; the innermost one sees.
class MissingGlyphWatch {
 public:
  MissingGlyphWatch();
  ~MissingGlyphWatch();
  MissingGlyphWatch(const MissingGlyphWatch&) = delete;
  MissingGlyphWatch& operator=(const MissingGlyphWatch&) = delete;

  // The first such character, 0 while there was none.
  char32_t First() const { return mFirst; }

 private:
  friend void NoteMissingGlyph(char32_t c);
  MissingGlyphWatch* mOuter;
  char32_t mFirst = 0;
};

// Called by the glyph tables for each character they give no glyph for.
void NoteMissingGlyph(char32_t c);

}  // namespace LT
