#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

struct NSVGimage;

namespace LT {

// The payload a bitmap handle shares: a raster surface and, for SVG pictures, the parsed
// vector image and the document text it came from.
struct LBitmapData {
  LBitmapData() = default;
  ~LBitmapData();
  LBitmapData(const LBitmapData&) = delete;
  LBitmapData& operator=(const LBitmapData&) = delete;

  cairo_surface_t* surface = nullptr;  // ARGB32 or RGB24 image surface, owned
  NSVGimage* vector = nullptr;         // owned
  std::string source;                  // SVG document text
};

// The one picture type: a cheap handle; copies share the payload until one of them changes.
class LBitmap {
 public:
  LBitmap();
  // A blank picture (all bytes zero); no surface when a side is 0.
  LBitmap(uint32_t width, uint32_t height, bool alpha);

  static const LBitmap& GetEmpty();

  int GetWidth() const;
  int GetHeight() const;
  // The raster surface, or null; owned by the bitmap.
  cairo_surface_t* GetSurface() const { return mData->surface; }

  // Paints the picture with its top-left corner at (x, y).
  void Paint(cairo_t* cr, int x, int y) const;

  // Makes the payload this handle's own before a change (a pixel copy when shared).
  void Detach();

 private:
  std::shared_ptr<LBitmapData> mData;
};

}  // namespace LT
