#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  std::string failure;                 // why a load stopped at a limit; empty otherwise
};

// The one picture type: a cheap handle; copies share the payload until one of them changes.
class LBitmap {
 public:
  // Codes of SaveToMemory; every other code produces nothing.
  static constexpr int kFormatBMP = 1;
  static constexpr int kFormatJPEG = 3;
  static constexpr int kFormatPNG = 4;

  LBitmap();
  // A blank picture (all bytes zero); no surface when a side is 0 or cairo cannot make it.
  LBitmap(uint32_t width, uint32_t height, bool alpha);
  explicit LBitmap(const std::vector<uint8_t>& bytes);
  // Base64 text, decoded as it is (no white space removed).
  explicit LBitmap(const std::string& base64);

  static const LBitmap& GetEmpty();

  int GetWidth() const;
  int GetHeight() const;
  // The raster surface, or null; owned by the bitmap.
  cairo_surface_t* GetSurface() const { return mData->surface; }
  // The document text of an SVG picture; empty for other pictures.
  const std::string& GetSource() const { return mData->source; }
  // Why the last load gave no picture, when it stopped at one of the limits on hostile
  // pictures; empty for a picture and for input that is plainly not one.
  const std::string& GetLoadFailure() const { return mData->failure; }

  // PNG, JPEG or SVG told apart by their first bytes. Bad input gives false and no picture.
  bool LoadFromMemory(const uint8_t* bytes, uint32_t count);
  // The same, a JPEG decoded at 1/2, 1/4 or 1/8 of its size when `shrink` is 2, 4 or 8
  // (libjpeg scales while it decodes, so the full picture is never held).
  bool LoadFromMemory(const uint8_t* bytes, uint32_t count, int shrink);
  // A path or an http or https address, read under the process's resource policy: regular
  // files only, addresses the policy allows.
  bool LoadFromFile(const std::wstring& path);
  // Spaces, line feeds and tabs are dropped before decoding.
  bool LoadFromBase64(const std::wstring& text);

  // Paints the picture with its top-left corner at (x, y).
  void Paint(cairo_t* cr, int x, int y) const;

  // A resampled copy; this handle is left as it is.
  LBitmap Scaled(int width, int height, bool fast) const;
  void Resize(int width, int height, bool fast);
  // Scales to fit the box, keeping the proportions.
  void FitProportional(int width, int height, bool fast);

  void SaveToMemory(int format, std::vector<uint8_t>& out) const;
  // Base64 of the SVG document for SVG pictures, of a PNG encoding otherwise.
  void ToBase64PNG(std::wstring& out) const;

  // Makes the payload this handle's own before a change (a pixel copy when shared).
  void Detach();

 private:
  friend LBitmap LoadSVG(std::string text);

  std::shared_ptr<LBitmapData> mData;
};

// The bytes of Base64 text with its spaces, line feeds and tabs dropped.
std::vector<uint8_t> Base64PictureBytes(const std::wstring& text);

// Parses an SVG document and rasters it at its own size (capped, so a huge declared size
// gives a smaller raster; the vector image still paints at its own size).
LBitmap LoadSVG(std::string text);

}  // namespace LT
