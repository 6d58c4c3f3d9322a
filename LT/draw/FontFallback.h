#pragma once

#include <cairo.h>

namespace LT {

// A font for a character that `font` has no glyph for: fontconfig's best match for the font's
// family among the installed fonts that have the character, in the font's slant and weight,
// with its size, transformation and options. A new reference (the caller destroys it); null
// when no installed font has the character or the font is not a FreeType one.
cairo_scaled_font_t* CreateFallbackFont(cairo_scaled_font_t* font, char32_t c);

// A character that is drawn, so a font without a glyph for it needs another: not a control
// character, whose missing glyph is no loss.
bool NeedsGlyph(char32_t c);

}  // namespace LT
