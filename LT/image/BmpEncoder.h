#pragma once

#include <cairo.h>

#include <cstdint>

namespace LT {

// A 24-bit bottom-up BMP file of the surface (alpha dropped), allocated with malloc for the
// receiver to free; null and 0 when it cannot be made.
void EncodeBMP(cairo_surface_t* surface, uint8_t** block, uint32_t* size);

}  // namespace LT
