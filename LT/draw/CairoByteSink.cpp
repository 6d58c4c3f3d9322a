/*
 * Collects cairo's output in a byte vector and sizes that vector ahead from the average page
 * written so far.
 */
#include "LT/draw/CairoByteSink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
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

void ReserveForPages(std::vector<uint8_t>& out, size_t pagesWritten, size_t pages) {
  if (pagesWritten == 0 || pages <= pagesWritten) return;
  // 1,000,000 bytes after 10 of 100 pages give 1,000,000 / 10 * 1.25 * 100 = 12,500,000.
  const double estimate = static_cast<double>(out.size()) / static_cast<double>(pagesWritten) * 1.25 *
                          static_cast<double>(pages);
  // Must come before the casts and reserve: past max_size reserve throws length_error, which the
  // catch below does not take.
  if (!(estimate < static_cast<double>(std::min<size_t>(out.max_size(), std::numeric_limits<ptrdiff_t>::max())))) return;
  try {
    if (static_cast<size_t>(estimate) > out.capacity()) out.reserve(static_cast<size_t>(estimate));
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace LT
