#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "LT/draw/LCairoDC.h"
#include "LT/image/LBitmap.h"
#include "LT/record/LRecordDC.h"
#include "controls/Control.h"

namespace zrtest {

// The records of a page script after its header, each as its tag without the '/' and its
// fields, separated by blanks: "frect 0 0 10 5".
inline std::vector<std::wstring> Records(const std::wstring& script) {
  std::vector<std::wstring> records;
  size_t start = script.find(L'\n');
  while (start != std::wstring::npos && start + 1 < script.size()) {
    const size_t end = script.find(L'\n', start + 1);
    const std::wstring line = script.substr(start + 1, end == std::wstring::npos ? end : end - start - 1);
    if (!line.empty() && line[0] == L'/') {
      records.push_back(line.substr(1));
    } else if (!records.empty()) {
      records.back() += L' ' + line;
    }
    start = end;
  }
  return records;
}

// Only the tags of the records.
inline std::vector<std::wstring> Tags(const std::vector<std::wstring>& records) {
  std::vector<std::wstring> tags;
  for (const std::wstring& r : records) tags.push_back(r.substr(0, r.find(L' ')));
  return tags;
}

// Draws the control for the instance into the rectangle on a recording context.
inline std::vector<std::wstring> DrawnRecords(ZControl& control, ZControlInstance* p, const LT::LRect& rect,
                                              std::wstring* problem = nullptr) {
  LT::LRecordDC dc;
  const std::wstring result = control.Draw(dc, rect, p);
  if (problem) *problem = result;
  return Records(dc.Script);
}

// A recording context that writes pictures by their size ("image 3 4 40x20"), not their pixels.
class PictureSizeDC final : public LT::LRecordDC {
 public:
  void DrawImage(const LT::LBitmap& picture, int32_t x, int32_t y) override {
    Script += L"/image\n" + std::to_wstring(x) + L"\n" + std::to_wstring(y) + L"\n" +
              std::to_wstring(picture.GetWidth()) + L"x" + std::to_wstring(picture.GetHeight()) + L"\n";
  }
};

// 0xAARRGGBB of an image surface's pixel (premultiplied, as cairo keeps it).
inline uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  uint32_t value;
  std::memcpy(&value, data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface) + 4 * x, 4);
  return value;
}
inline uint32_t Pixel(const LT::LCairoDC& dc, int x, int y) { return Pixel(dc.GetSurface(), x, y); }

// A picture of one opaque colour (0xRRGGBB).
inline LT::LBitmap SolidPicture(int width, int height, uint32_t rgb) {
  LT::LBitmap picture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true);
  cairo_t* cr = cairo_create(picture.GetSurface());
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture.GetSurface());
  return picture;
}

inline std::string PngBytes(const LT::LBitmap& picture) {
  std::vector<uint8_t> bytes;
  picture.SaveToMemory(LT::LBitmap::kFormatPNG, bytes);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace zrtest
