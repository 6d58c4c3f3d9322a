/*
 * Makes the pictures that the image tests load and reads single pixels back. MakeTestSurface draws
 * one with cairo, EncodePng and WriteLibjpeg turn pictures or raw samples into encoded bytes in
 * memory, and PixelAt inspects a surface. Results own their memory, so callers have nothing to
 * release.
 */
#include "PictureFixtures.h"

#include <cstdlib>
#include <cstring>

namespace zrtest {

SurfacePtr MakeTestSurface(int width, int height, cairo_format_t format) {
  SurfacePtr s(cairo_image_surface_create(format, width, height));
  cairo_t* cr = cairo_create(s.get());
  cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(ramp, 0, 0.1, 0.8, 0.3);
  cairo_pattern_add_color_stop_rgb(ramp, 1, 0.9, 0.2, 0.6);
  cairo_set_source(cr, ramp);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this one can be dropped.
  cairo_pattern_destroy(ramp);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 0, 0, width / 2.0, height / 2.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Pending drawing must reach the pixel memory before anyone reads it directly.
  cairo_surface_flush(s.get());
  return s;
}

// Works for 32-bit formats, with x and y inside the surface. Rows are stride bytes apart, which
// may be more than 4 * width. The value is 0xAARRGGBB with colours premultiplied by alpha.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  uint32_t v;
  std::memcpy(&v, data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface) + 4 * x, 4);
  return v;
}

namespace {
// Cairo hands over the PNG in pieces, and any status but success would stop the writing.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::vector<uint8_t> EncodePng(cairo_surface_t* surface) {
  std::vector<uint8_t> out;
  cairo_surface_write_to_png_stream(surface, Append, &out);
  return out;
}

std::vector<uint8_t> WriteLibjpeg(int width, int height, J_COLOR_SPACE space, int components,
                                  const std::vector<uint8_t>& samples, bool adobeMarker, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The standard handler ends the process on a fatal error, so there is no failure path here.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // Needs in_color_space to be set already. It also chooses write_Adobe_marker by colour space, so
  // the caller's choice has to be stored after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Samples are packed without row padding, so the vector must hold width * height * components
    // bytes.
    JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) +
                   static_cast<size_t>(cinfo.next_scanline) * static_cast<size_t>(width) * components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  // jpeg_mem_dest allocated the buffer with malloc and leaves it to the caller.
  std::free(buffer);
  return out;
}

}  // namespace zrtest
