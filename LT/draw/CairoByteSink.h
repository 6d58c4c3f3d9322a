#pragma once

#include <cairo.h>

namespace LT {

// cairo's write function over a std::vector<uint8_t> given as closure: appends the bytes. A
// null closure or data, or a zero length, writes nothing. Running out of memory is reported
// to cairo as such: an exception must not pass through cairo's C frames.
cairo_status_t AppendCairoBytes(void* closure, const unsigned char* data, unsigned int length);

}  // namespace LT
