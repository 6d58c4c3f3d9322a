#pragma once

#include <cairo.h>

#include <cstdint>

namespace LT {

// Decodes a grayscale, RGB or CMYK JPEG into an RGB24 surface that owns its pixels; null for
// anything libjpeg rejects, for other colour spaces and for pictures beyond the size limits.
cairo_surface_t* DecodeJPEG(const uint8_t* bytes, int count);

// Quality 100, baseline, without JFIF and Adobe segments; alpha is dropped. The block is
// allocated with malloc (the receiver frees it); on failure it is null and the size 0.
void EncodeJPEG(cairo_surface_t* surface, uint8_t** block, uint32_t* size);

}  // namespace LT
