#include "engine/ReportFonts.h"

#include <set>
#include <string>
#include <tuple>

#include <cairo.h>

#include "LT/draw/FontFamily.h"
#include "LT/text/Utf8.h"
#include "engine/Report.h"
#include "engine/ReportData.h"

namespace {

// False when cairo cannot select the family, on a throw-away one-pixel surface.
bool CanSelect(const LT::LFont& font) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, LT::ToUtf8String(font.family).c_str(),
                         font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  const bool selected = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return selected;
}

}  // namespace

// cairo selects any family, fontconfig then drawing a missing one in its default face, so the
// family is also looked up there; each family is logged once, and so is each size below 1,
// whose text no reader sees.
void LoadReportFonts(ZReport& report) {
  std::set<std::tuple<std::wstring, bool, bool>> seen;
  std::set<std::wstring> missing;
  std::set<int32_t> tooSmall;
  for (const std::unique_ptr<ZControl>& control : report.data->controls) {
    const LT::LFont font = control->get_Font(nullptr);
    if (font.size < 1 && !font.family.empty() && tooSmall.insert(font.size).second) {
      report.LogError(L"Font size " + std::to_wstring(font.size) + L" draws no text: " + font.family);
    }
    if (font.family.empty() || !seen.emplace(font.family, font.bold, font.italic).second) continue;
    if (missing.count(font.family) != 0) continue;
    if (!CanSelect(font) || !LT::HasFontFamily(LT::ToUtf8String(font.family))) {
      missing.insert(font.family);
      report.LogError(L"Unable to find font: " + font.family);
    }
  }
}
