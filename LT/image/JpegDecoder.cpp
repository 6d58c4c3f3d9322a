#include <cstdlib>
#include <cstring>
#include <string>

#include "LT/image/JpegCodec.h"
#include "LT/image/JpegErrors.h"
#include "LT/image/PictureLimits.h"

namespace LT {
namespace {

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

// Hands libjpeg the whole block at once, then end-of-image markers for ever, so a truncated
// file ends cleanly instead of waiting for data that never comes.
struct BlockSource {
  jpeg_source_mgr pub;
  const JOCTET* data;
  size_t size;
  bool supplied;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<BlockSource*>(cinfo->src);
  if (!src->supplied) {
    src->supplied = true;
    src->pub.next_input_byte = src->data;
    src->pub.bytes_in_buffer = src->size;
  } else {
    src->pub.next_input_byte = kEndOfImage;
    src->pub.bytes_in_buffer = sizeof kEndOfImage;
  }
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<BlockSource*>(cinfo->src);
  if (count <= 0) return;
  if (static_cast<size_t>(count) > src->pub.bytes_in_buffer) {
    src->pub.bytes_in_buffer = 0;
    src->supplied = true;
    return;
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void AttachSource(jpeg_decompress_struct& cinfo, BlockSource& src, const uint8_t* bytes, size_t size) {
  src.pub.init_source = InitSource;
  src.pub.fill_input_buffer = FillInput;
  src.pub.skip_input_data = SkipInput;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = TermSource;
  src.pub.next_input_byte = nullptr;
  src.pub.bytes_in_buffer = 0;
  src.data = bytes;
  src.size = size;
  src.supplied = false;
  cinfo.src = &src.pub;
}

void StorePixel(uint8_t* at, unsigned red, unsigned green, unsigned blue) {
  const uint32_t pixel = 0xFF000000u | (red << 16) | (green << 8) | blue;
  std::memcpy(at, &pixel, sizeof pixel);
}

// libjpeg wrote 1, 3 or 4 bytes per pixel at the start of the row; widen to cairo's 32-bit
// pixels from the last pixel back, so no source byte is overwritten before it is read.
void WidenRow(uint8_t* row, unsigned width, J_COLOR_SPACE space, bool adobeInverted) {
  for (unsigned i = width; i-- > 0;) {
    if (space == JCS_GRAYSCALE) {
      const unsigned g = row[i];
      StorePixel(row + 4 * size_t{i}, g, g, g);
    } else if (space == JCS_RGB) {
      const uint8_t* p = row + 3 * size_t{i};
      StorePixel(row + 4 * size_t{i}, p[0], p[1], p[2]);
    } else {
      uint8_t* p = row + 4 * size_t{i};
      const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
      // The fourth byte keeps K; RGB24 ignores it.
      if (adobeInverted) {
        p[2] = static_cast<uint8_t>(c * k / 255);
        p[1] = static_cast<uint8_t>(m * k / 255);
        p[0] = static_cast<uint8_t>(y * k / 255);
      } else {
        p[2] = static_cast<uint8_t>((255 - c) * (255 - k) / 255);
        p[1] = static_cast<uint8_t>((255 - m) * (255 - k) / 255);
        p[0] = static_cast<uint8_t>((255 - y) * (255 - k) / 255);
      }
    }
  }
}

bool SupportedOutput(const jpeg_decompress_struct& cinfo) {
  return (cinfo.out_color_space == JCS_GRAYSCALE && cinfo.output_components == 1) ||
         (cinfo.out_color_space == JCS_RGB && cinfo.output_components == 3) ||
         (cinfo.out_color_space == JCS_CMYK && cinfo.output_components == 4);
}

// A surface whose pixel block (malloc'd) is freed when cairo destroys it.
cairo_surface_t* MakeOwningSurface(unsigned width, unsigned height) {
  const size_t stride = 4 * size_t{width};
  auto* block = static_cast<unsigned char*>(std::malloc(stride * height));
  if (!block) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(block, CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                                           static_cast<int>(height), static_cast<int>(stride));
  static cairo_user_data_key_t key;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    std::free(block);
    return nullptr;
  }
  if (cairo_surface_set_user_data(s, &key, block, std::free) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    std::free(block);
    return nullptr;
  }
  return s;
}

// libjpeg may spend this much on one picture (progressive files keep every coefficient).
constexpr long kMaxJpegMemory = 512L << 20;

// A progressive file may repeat its scans without end, and each scan walks the whole
// picture; real encoders write a dozen at most. libjpeg calls the monitor between the steps
// of reading, so the count is checked as each scan starts.
struct ScanLimit {
  jpeg_progress_mgr pub;
  bool exceeded;
};

void CheckScanCount(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number <= kMaxJpegScans) return;
  reinterpret_cast<ScanLimit*>(cinfo->progress)->exceeded = true;
  cinfo->err->error_exit(cinfo);
}

// Holds the setjmp; objects it fills live in the caller's frame, so they stay valid after a
// jump. Returns false after a libjpeg error or an unusable picture.
bool Decompress(jpeg_decompress_struct& cinfo, JpegErrorManager& err, BlockSource& src, ScanLimit& scans,
                const uint8_t* bytes, size_t size, int shrink, cairo_surface_t*& surface) {
  if (setjmp(err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;
  scans.pub.progress_monitor = CheckScanCount;
  cinfo.progress = &scans.pub;
  AttachSource(cinfo, src, bytes, size);
  jpeg_read_header(&cinfo, TRUE);
  if (!FitsPixelLimit(cinfo.image_width, cinfo.image_height, kMaxDecodedPixels)) return false;
  if (shrink == 2 || shrink == 4 || shrink == 8) {
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(shrink);
  }
  jpeg_start_decompress(&cinfo);
  if (!SupportedOutput(cinfo) || cinfo.output_width == 0 || cinfo.output_height == 0) return false;
  surface = MakeOwningSurface(cinfo.output_width, cinfo.output_height);
  if (!surface) return false;
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const size_t stride = 4 * size_t{cinfo.output_width};
  const bool inverted = cinfo.saw_Adobe_marker;
  constexpr int kMaxRows = 16;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[kMaxRows];
    const unsigned first = cinfo.output_scanline;
    unsigned count = cinfo.output_height - first;
    if (count > static_cast<unsigned>(cinfo.rec_outbuf_height)) count = static_cast<unsigned>(cinfo.rec_outbuf_height);
    if (count > kMaxRows) count = kMaxRows;
    if (count == 0) count = 1;
    for (unsigned i = 0; i < count; ++i) rows[i] = pixels + (first + i) * stride;
    const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, count);
    if (got == 0) return false;  // our source never suspends; stop rather than spin
    for (JDIMENSION i = 0; i < got; ++i) WidenRow(rows[i], cinfo.output_width, cinfo.out_color_space, inverted);
  }
  jpeg_finish_decompress(&cinfo);
  cairo_surface_mark_dirty(surface);
  return true;
}

}  // namespace

cairo_surface_t* DecodeJPEG(const uint8_t* bytes, int count, std::string* failure, int shrink) {
  if (!bytes || count < 1) return nullptr;
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err;
  cinfo.err = InstallJpegErrors(err);
  BlockSource src{};
  ScanLimit scans{};
  cairo_surface_t* surface = nullptr;
  const bool ok = Decompress(cinfo, err, src, scans, bytes, static_cast<size_t>(count), shrink, surface);
  jpeg_destroy_decompress(&cinfo);
  if (scans.exceeded && failure) {
    *failure = "the JPEG picture has more than " + std::to_string(kMaxJpegScans) + " scans";
  }
  if (!ok && surface) {
    cairo_surface_destroy(surface);
    surface = nullptr;
  }
  return surface;
}

}  // namespace LT
