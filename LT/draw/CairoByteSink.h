#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace LT {

// cairo's write function over a std::vector<uint8_t> given as closure: appends the bytes. A
// null closure or data, or a zero length, writes nothing. Running out of memory is reported
// to cairo as such: an exception must not pass through cairo's C frames.
cairo_status_t AppendCairoBytes(void* closure, const unsigned char* data, unsigned int length);

// Gives a document written page by page into `out` room for all its pages, estimated from
// the bytes of the pages written so far with a quarter more, once: a long document then
// grows without doubling, which copied its bytes again and again and, as each smaller copy
// was freed, left holes of megabytes in the heap that later small blocks scattered over. Only
// ever grows the room; an estimate that cannot be had leaves it as it is (it is a hint).
void ReserveForPages(std::vector<uint8_t>& out, size_t pagesWritten, size_t pages);

}  // namespace LT
