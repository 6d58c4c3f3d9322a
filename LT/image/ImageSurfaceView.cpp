/*
 * Gives read access to cairo image surfaces as plain 32-bit pixels. ViewImageSurface must succeed
 * before Pixel is called, and the view borrows the surface's memory, so it must not outlive the
 * surface.
 */
#include "LT/image/ImageSurfaceView.h"

#include <cstring>

namespace LT {

uint32_t ImageSurfaceView::Pixel(uint32_t x, uint32_t y) const {
  uint32_t value;
  // Rows are stride bytes apart; x and y are not checked against the size.
  std::memcpy(&value, data + y * stride + 4 * size_t{x}, sizeof value);
  return value;
}

bool ViewImageSurface(cairo_surface_t* surface, ImageSurfaceView& view) {
  view = ImageSurfaceView{};
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return false;
  }
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (w < 0 || h < 0 || stride < 0) return false;
  view.data = cairo_image_surface_get_data(surface);
  view.width = static_cast<uint32_t>(w);
  view.height = static_cast<uint32_t>(h);
  view.stride = static_cast<size_t>(stride);
  // An empty surface may have no data and still counts as viewable.
  return view.data != nullptr || w == 0 || h == 0;
}

}  // namespace LT
