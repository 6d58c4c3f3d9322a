#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace LT {

// Decodes a grayscale, RGB or CMYK JPEG into an RGB24 surface that owns its pixels; null for
// anything libjpeg rejects, for other colour spaces and for pictures beyond the size limits.
// A file that stops at a limit of ours (more than kMaxJpegScans scans) says so in `failure`.
// A shrink of 2, 4 or 8 decodes at that fraction of the size (rounded up); others give 1.
inline constexpr int kMaxJpegScans = 100;
cairo_surface_t* DecodeJPEG(const uint8_t* bytes, int count, std::string* failure = nullptr, int shrink = 1);

// Quality 100, baseline, without JFIF and Adobe segments; alpha is dropped. The block is
// allocated with malloc (the receiver frees it); on failure it is null and the size 0.
void EncodeJPEG(cairo_surface_t* surface, uint8_t** block, uint32_t* size);

}  // namespace LT
