#include <cstdlib>
#include <cstring>
#include <limits>

#include <jerror.h>

#include "LT/image/ImageSurfaceView.h"
#include "LT/image/JpegCodec.h"
#include "LT/image/JpegErrors.h"

namespace LT {
namespace {

// A destination of our own: libjpeg-turbo's memory destination reallocates behind the caller's
// pointer, which then dangles until the end. Here the block is ours until it is handed out.
struct GrowingDestination {
  jpeg_destination_mgr pub;
  JOCTET* buffer;
  size_t capacity;
  size_t used;
};

constexpr size_t kFirstCapacity = 64 * 1024;

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  dest->buffer = static_cast<JOCTET*>(std::malloc(kFirstCapacity));
  if (!dest->buffer) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  dest->capacity = kFirstCapacity;
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = dest->capacity;
}

boolean GrowBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  const size_t grown = dest->capacity * 2;
  if (grown > std::numeric_limits<uint32_t>::max()) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
  auto* bigger = static_cast<JOCTET*>(std::realloc(dest->buffer, grown));
  if (!bigger) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 2);
  // libjpeg calls this only when the buffer is full.
  dest->buffer = bigger;
  dest->pub.next_output_byte = bigger + dest->capacity;
  dest->pub.free_in_buffer = grown - dest->capacity;
  dest->capacity = grown;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<GrowingDestination*>(cinfo->dest);
  dest->used = dest->capacity - dest->pub.free_in_buffer;
}

void AttachDestination(jpeg_compress_struct& cinfo, GrowingDestination& dest) {
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = GrowBuffer;
  dest.pub.term_destination = TermDestination;
  cinfo.dest = &dest.pub;
}

// Holds the setjmp; everything it fills lives in the caller's frame. False after an error.
bool Compress(jpeg_compress_struct& cinfo, JpegErrorManager& err, GrowingDestination& dest,
              const ImageSurfaceView& image) {
  if (setjmp(err.jump)) return false;
  jpeg_create_compress(&cinfo);
  AttachDestination(cinfo, dest);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  cinfo.write_JFIF_header = FALSE;
  cinfo.write_Adobe_marker = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  // The row lives in libjpeg's pool, so an error jump cannot leak it.
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              3 * image.width, 1);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t y = cinfo.next_scanline;
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.Pixel(x, y);
      row[0][3 * x] = static_cast<JSAMPLE>(p >> 16);
      row[0][3 * x + 1] = static_cast<JSAMPLE>(p >> 8);
      row[0][3 * x + 2] = static_cast<JSAMPLE>(p);
    }
    jpeg_write_scanlines(&cinfo, row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

void EncodeJPEG(cairo_surface_t* surface, uint8_t** block, uint32_t* size) {
  if (!surface || !block || !size) return;
  *block = nullptr;
  *size = 0;
  ImageSurfaceView image;
  if (!ViewImageSurface(surface, image)) return;
  jpeg_compress_struct cinfo{};
  JpegErrorManager err;
  cinfo.err = InstallJpegErrors(err);
  GrowingDestination dest{};
  const bool ok = Compress(cinfo, err, dest, image);
  jpeg_destroy_compress(&cinfo);
  if (!ok) {
    std::free(dest.buffer);
    return;
  }
  *block = dest.buffer;
  *size = static_cast<uint32_t>(dest.used);
}

}  // namespace LT
