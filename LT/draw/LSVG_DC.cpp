/*
 * Draws each page on an SVG surface of its own that streams into mPage. NewPage and Finish end the
 * surface, move the page's bytes to mPages, and Finish joins them all into mOutput.
 */
#include "LT/draw/LSVG_DC.h"

#include <cairo-svg.h>

#include <cstdio>
#include <string>

#include "LT/draw/CairoByteSink.h"
#include "LT/draw/SvgPageJoin.h"

namespace LT {
namespace {

std::string Millimetres(double length) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6gmm", length);
  return text;
}

}  // namespace

LSVG_DC::LSVG_DC(int32_t width, int32_t height) : LCairoDC(nullptr, nullptr, width, height) { StartPage(nullptr); }

LSVG_DC::~LSVG_DC() { ReleaseCairo(); }

void LSVG_DC::StartPage(const cairo_matrix_t* transform) {
  const LSize paper = GetPaperSize();
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(AppendCairoBytes, &mPage, paper.width,
                                                                 paper.height);
  cairo_t* cr = cairo_create(surface);
  // A new cairo context starts with the identity matrix, so the last page's transformation is set
  // again.
  if (transform) cairo_set_matrix(cr, transform);
  Adopt(surface, cr);
}

void LSVG_DC::NewPage() {
  cairo_t* cr = GetContext();
  if (!cr) return;
  cairo_matrix_t transform;
  cairo_get_matrix(cr, &transform);
  ReleaseCairo();  // cairo writes the page's document as its surface goes
  mPages.push_back(std::move(mPage));
  // A moved-from vector has no specified content; the next page needs an empty one.
  mPage.clear();
  StartPage(&transform);
}

void LSVG_DC::Finish() {
  if (!GetContext()) return;
  LCairoDC::Finish();
  mPages.push_back(std::move(mPage));
  mPage.clear();
  const LSize paper = GetPaperSize();
  size_t shown = 0;
  mOutput = JoinSvgPages(mPages, paper.width, paper.height, &shown);
  mPages.clear();
  if (mWidthMm > 0 && mHeightMm > 0) {
    // The height covers all pages shown: 297 mm and 2 pages give 594mm.
    SetSvgDocumentSize(mOutput, Millimetres(mWidthMm), Millimetres(mHeightMm * static_cast<double>(shown)));
  }
}

}  // namespace LT
