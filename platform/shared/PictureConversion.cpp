/*
 * Encodes 32-bit pixels as an LZW TIFF in memory and hands the bytes back in a malloc block.
 * libtiff does its file work through callbacks on a MemoryFile, while WriteTiff sets the tags and
 * feeds it one converted row at a time. ConvertRAW2TIFF keeps the order: check the input and the
 * library, open, write, close, and only then copy the finished bytes out.
 */
#include "platform/shared/PictureConversion.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/lazy/Libtiff.h"
#include "platform/shared/Exceptions.h"

namespace fbl {
namespace {

// At this limit the raw samples take 32767 * 32767 * 4 = 4294705156 bytes, just below 2^32. LZW
// can still enlarge them, so the finished size is checked again.
constexpr int32_t kMaxSide = 32767;

// The file libtiff writes, in memory.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  uint64_t position = 0;
};

// The file is opened for writing, so a read reports that there is nothing.
tmsize_t ReadNothing(thandle_t, void*, tmsize_t) { return 0; }

// A short count is libtiff's write error; running out of memory must not throw through it.
tmsize_t WriteBytes(thandle_t handle, void* data, tmsize_t count) {
  auto& file = *static_cast<MemoryFile*>(handle);
  const uint64_t end = file.position + static_cast<uint64_t>(count);
  try {
    // Grows only: libtiff seeks back to patch offsets it wrote earlier, and such a write must not
    // cut off what follows. A gap left by a seek past the end is filled with zeros.
    if (end > file.bytes.size()) file.bytes.resize(end);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(file.bytes.data() + file.position, data, static_cast<size_t>(count));
  file.position = end;
  return count;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  auto& file = *static_cast<MemoryFile*>(handle);
  // SEEK_SET starts from 0. The offset is unsigned, so a negative one wraps and the addition still
  // moves backwards.
  const uint64_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
  file.position = base + offset;
  return file.position;
}

// The MemoryFile is a local of ConvertRAW2TIFF, so closing has nothing to free.
int CloseNothing(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
// 0 tells libtiff that the file cannot be mapped.
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

// One row of premultiplied native words as R, G, B, A bytes (alpha stays associated).
void RowToRGBA(const uint32_t* in, int32_t width, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x) {
    // The shifts work on the word's value, not its bytes in memory: 0x80402010 comes out as 40 20
    // 10 80 on any machine.
    const uint32_t p = in[x];
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
    *out++ = static_cast<uint8_t>(p >> 24);
  }
}

// A resolution that is no positive number would make the file unreadable to some readers.
double Positive(double pixelsPerInch) {
  // NaN fails the first comparison and infinity the second, so both give 72.
  return pixelsPerInch > 0.0 && pixelsPerInch < 1e6 ? pixelsPerInch : 72.0;
}

void WriteTiff(TIFF* tiff, const uint32_t* pixels, int32_t width, int32_t height, PictureResolution resolution) {
  // Declares the fourth sample as premultiplied alpha; undeclared, readers could not tell what it
  // means.
  const uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // Baseline TIFF requires the resolution; without it viewers and printers guess the size.
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, Positive(resolution.x));
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, Positive(resolution.y));
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // The default strip size is worked out from the row size, so the width and sample tags must be
  // set before this.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    RowToRGBA(pixels + static_cast<size_t>(y) * width, width, row.data());
    if (TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) < 0) {
      throw xException(0, "TIFF: a row could not be written");
    }
  }
  if (!TIFFWriteDirectory(tiff)) throw xException(0, "TIFF: the picture could not be written");
}

// libtiff's messages for this file only (1: handled, not passed on to its process-wide
// handlers); its return values say enough here.
int Silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

void* ConvertRAW2TIFF(const void* pixels, int32_t width, int32_t height, uint32_t& size, PictureResolution resolution) {
  // Cleared first, so a caller that catches the exception finds 0 here.
  size = 0;
  if (!pixels || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw xException(0, "TIFF: no pixels to write");
  }
  if (!gLibtiff.Available()) {
    throw xException(0, "TIFF: the TIFF library could not be loaded:", gLibtiff.Error().c_str());
  }
  MemoryFile file;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, Silent, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Silent, nullptr);
  TIFF* tiff = TIFFClientOpenExt("memory", "w", &file, ReadNothing, WriteBytes, Seek, CloseNothing, Size, MapNothing,
                                 UnmapNothing, options);
  // libtiff has copied the handlers by now, so the options can go whether or not the open
  // succeeded.
  TIFFOpenOptionsFree(options);
  if (!tiff) throw xException(0, "TIFF: no writer");
  try {
    WriteTiff(tiff, static_cast<const uint32_t*>(pixels), width, height, resolution);
  } catch (...) {
    // Closing may still write through the callbacks, so it must happen while `file` is alive.
    TIFFClose(tiff);
    throw;
  }
  // Flushes what is pending; the bytes are complete only after this.
  TIFFClose(tiff);
  if (file.bytes.size() > UINT32_MAX) throw xException(0, "TIFF: the picture is too large");
  // From malloc because ReleasePaintlibBuffer calls free, and the vector's own storage ends with
  // this function.
  void* block = std::malloc(file.bytes.size());
  if (!block) throw xException(0, "TIFF: out of memory");
  std::memcpy(block, file.bytes.data(), file.bytes.size());
  size = static_cast<uint32_t>(file.bytes.size());
  return block;
}

void ReleasePaintlibBuffer(void* block) { std::free(block); }

}  // namespace fbl
