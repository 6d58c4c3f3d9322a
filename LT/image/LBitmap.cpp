/*
 * Creates, paints and unshares the payload that bitmap handles hold through a shared_ptr. The
 * constructors that take input first delegate to the default one, so a payload exists before
 * anything is loaded and a failure leaves a 0 by 0 picture. Detach has to run before a payload is
 * changed in place, since other handles may hold the same one.
 */
#include "LT/image/LBitmap.h"

#include "LT/image/SvgDrawing.h"
#include "LT/io/Base64.h"

namespace LT {

LBitmapData::~LBitmapData() {
  if (surface) cairo_surface_destroy(surface);
  nsvgDelete(vector);
}

LBitmap::LBitmap() : mData(std::make_shared<LBitmapData>()) {}

LBitmap::LBitmap(uint32_t width, uint32_t height, bool alpha) : LBitmap() {
  if (width == 0 || height == 0) return;
  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                  static_cast<int>(width), static_cast<int>(height));
  // cairo hands back an error object rather than null when it cannot make the surface.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  mData->surface = s;
}

LBitmap::LBitmap(const std::vector<uint8_t>& bytes) : LBitmap() {
  // LoadFromMemory counts in 32 bits, so a larger block is left unloaded rather than cut short by
  // the cast.
  if (bytes.size() <= UINT32_MAX) LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

LBitmap::LBitmap(const std::string& base64) : LBitmap() {
  const std::vector<uint8_t> bytes = Base64DecodeA(base64.c_str());
  LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

const LBitmap& LBitmap::GetEmpty() {
  static const LBitmap empty;
  return empty;
}

int LBitmap::GetWidth() const { return mData->surface ? cairo_image_surface_get_width(mData->surface) : 0; }

int LBitmap::GetHeight() const { return mData->surface ? cairo_image_surface_get_height(mData->surface) : 0; }

void LBitmap::Paint(cairo_t* cr, int x, int y) const {
  if (!cr) return;
  if (mData->vector) {
    // RenderSVG changes the fill rule, line settings and source; the save and restore keep these
    // and the translation from the caller.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    RenderSVG(cr, mData->vector);
    cairo_restore(cr);
  } else if (mData->surface) {
    cairo_set_source_surface(cr, mData->surface, x, y);
    cairo_paint(cr);
  }
}

void LBitmap::Detach() {
  if (mData.use_count() <= 1) return;
  auto own = std::make_shared<LBitmapData>();
  // Only pixels are copied: the vector image and its text stay with the old payload, so a shared
  // SVG picture becomes a plain raster in this handle.
  if (cairo_surface_t* old = mData->surface) {
    const int w = cairo_image_surface_get_width(old), h = cairo_image_surface_get_height(old);
    cairo_surface_t* copy = cairo_surface_create_similar(old, cairo_surface_get_content(old), w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, old, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
    // If the copy fails, this handle goes on without a surface while the others keep theirs.
    if (cairo_surface_status(copy) == CAIRO_STATUS_SUCCESS) {
      own->surface = copy;
    } else {
      cairo_surface_destroy(copy);
    }
  }
  mData = std::move(own);
}

}  // namespace LT
