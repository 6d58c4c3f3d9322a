#include "LT/draw/CairoByteSink.h"

#include <cstdint>
#include <new>
#include <vector>

namespace LT {

cairo_status_t AppendCairoBytes(void* closure, const unsigned char* data, unsigned int length) {
  if (!closure || !data || length == 0) return CAIRO_STATUS_SUCCESS;
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace LT
