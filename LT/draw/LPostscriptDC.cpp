/*
 * Lets cairo stream PostScript into mOutput, whose address is the closure WriteStream gets.
 */
#include "LT/draw/LPostscriptDC.h"

#include <cairo-ps.h>

#include "LT/draw/CairoByteSink.h"

namespace LT {

LPostscriptDC::LPostscriptDC(int32_t width, int32_t height) : LCairoDC(nullptr, nullptr, width, height) {
  cairo_surface_t* surface = cairo_ps_surface_create_for_stream(WriteStream, &mOutput, width, height);
  Adopt(surface, cairo_create(surface));
}

// Members are destroyed before the base class destructor runs, so the surface has to end here,
// while mOutput can still take its last bytes.
LPostscriptDC::~LPostscriptDC() { ReleaseCairo(); }

cairo_status_t LPostscriptDC::WriteStream(void* closure, const unsigned char* data, unsigned int length) {
  return AppendCairoBytes(closure, data, length);
}

void LPostscriptDC::SetPaperSize(const LSize& size) {
  KeepPaperSize(size);
  if (GetSurface()) cairo_ps_surface_set_size(GetSurface(), size.width, size.height);
}

}  // namespace LT
