/*
 * Finds a substitute font for a character through fontconfig and opens it as a cairo scaled font.
 * CreateFallbackFont describes the original font as a pattern, walks fontconfig's ranking for the
 * first font that covers the character, and scales that one like the original. The caller owns the
 * result and must destroy it; null means no substitute was found or could be opened.
 */
#include "LT/draw/FontFallback.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace LT {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Family, slant and weight of the font as it was asked for; "Sans" upright when the face is
// no toy face (fontconfig then ranks by the character alone).
PatternPtr RequestOf(cairo_scaled_font_t* font, char32_t c) {
  PatternPtr request(FcPatternCreate());
  cairo_font_face_t* face = cairo_scaled_font_get_font_face(font);
  const bool toy = cairo_font_face_get_type(face) == CAIRO_FONT_TYPE_TOY;
  const char* family = toy ? cairo_toy_font_face_get_family(face) : "Sans";
  const bool italic = toy && cairo_toy_font_face_get_slant(face) != CAIRO_FONT_SLANT_NORMAL;
  const bool bold = toy && cairo_toy_font_face_get_weight(face) == CAIRO_FONT_WEIGHT_BOLD;
  FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(request.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcCharSet* characters = FcCharSetCreate();
  FcCharSetAddChar(characters, c);
  FcPatternAddCharSet(request.get(), FC_CHARSET, characters);
  // The pattern holds its own reference to the set, so only the local one is dropped here.
  FcCharSetDestroy(characters);
  // Both substitutions have to run before the sort: they apply the configuration's rules and fill
  // in defaults the ranking relies on.
  FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
  FcDefaultSubstitute(request.get());
  return request;
}

// The first font of fontconfig's ranking for the request that has the character: the family
// ranks above the character set there, so the best match alone would be the font itself.
PatternPtr BestWithCharacter(FcPattern* request, char32_t c) {
  FcResult result = FcResultNoMatch;
  // FcFalse keeps the list untrimmed, including fonts that add no characters beyond those ranked
  // earlier.
  const FontSetPtr ranked(FcFontSort(nullptr, request, FcFalse, nullptr, &result));
  if (!ranked) return nullptr;
  for (int i = 0; i < ranked->nfont; ++i) {
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(ranked->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch) continue;
    // The prepared pattern is a new one, so it outlives the ranked set freed on return.
    if (FcCharSetHasChar(characters, c)) return PatternPtr(FcFontRenderPrepare(nullptr, request, ranked->fonts[i]));
  }
  return nullptr;
}

}  // namespace

// False for control characters (below U+0020, U+007F to U+009F) and the line and paragraph
// separators; U+00A0 is already true.
bool NeedsGlyph(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != 0x2028 && c != 0x2029; }

cairo_scaled_font_t* CreateFallbackFont(cairo_scaled_font_t* font, char32_t c) {
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS || cairo_scaled_font_get_type(font) != CAIRO_FONT_TYPE_FT) {
    return nullptr;
  }
  const PatternPtr request = RequestOf(font, c);
  const PatternPtr match = BestWithCharacter(request.get(), c);
  if (!match) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match.get());
  cairo_matrix_t matrix, ctm;
  // Taking over matrix, transformation and options puts the fallback's advances in the same units
  // and size as the original's.
  cairo_scaled_font_get_font_matrix(font, &matrix);
  cairo_scaled_font_get_ctm(font, &ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_get_font_options(font, options);
  cairo_scaled_font_t* fallback = cairo_scaled_font_create(face, &matrix, &ctm, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  // cairo reports failure through an error object, not null, so the status decides.
  if (cairo_scaled_font_status(fallback) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(fallback);
    return nullptr;
  }
  return fallback;
}

}  // namespace LT
