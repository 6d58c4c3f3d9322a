/*
 * Measures how far two PNG files differ by turning each into grey levels and comparing the mean
 * grey of 8 by 8 blocks. Grey gives a file's size and its levels row by row; ComparePng reads both
 * arrays with one index, which is why it first demands equal sizes. When a file cannot be read or
 * the sizes differ, the distances stay 0, so look at `comparable` before the numbers.
 */
#include "PictureCompare.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zrtest {
namespace {

constexpr int kBlock = 8;

// Grey levels of a PNG on white; empty when it cannot be read.
std::vector<double> Grey(const std::filesystem::path& path, int& width, int& height) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  std::vector<double> grey;
  // On failure cairo returns a surface in an error state, not null, so it is destroyed below in
  // either case.
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    width = cairo_image_surface_get_width(png);
    height = cairo_image_surface_get_height(png);
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(flat);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(flat);
    const unsigned char* data = cairo_image_surface_get_data(flat);
    const int stride = cairo_image_surface_get_stride(flat);
    grey.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      // Rows lie `stride` bytes apart, which may be more than width * 4.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        grey[static_cast<size_t>(y) * width + x] = 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
      }
    }
    cairo_surface_destroy(flat);
  }
  cairo_surface_destroy(png);
  return grey;
}

}  // namespace

PictureDistance ComparePng(const std::filesystem::path& a, const std::filesystem::path& b) {
  PictureDistance distance;
  int wa = 0, ha = 0, wb = 0, hb = 0;
  const std::vector<double> ga = Grey(a, wa, ha);
  const std::vector<double> gb = Grey(b, wb, hb);
  if (ga.empty() || gb.empty() || wa != wb || ha != hb) return distance;
  distance.comparable = true;
  double sum = 0;
  int blocks = 0;
  int far = 0;
  // Only whole blocks count: of a width of 20, the last 4 columns are not compared.
  for (int by = 0; by + kBlock <= ha; by += kBlock) {
    for (int bx = 0; bx + kBlock <= wa; bx += kBlock) {
      double ma = 0, mb = 0;
      for (int y = by; y < by + kBlock; ++y) {
        for (int x = bx; x < bx + kBlock; ++x) {
          ma += ga[static_cast<size_t>(y) * wa + x];
          mb += gb[static_cast<size_t>(y) * wa + x];
        }
      }
      const double d = std::fabs(ma - mb) / (kBlock * kBlock);
      sum += d;
      distance.worstBlock = std::max(distance.worstBlock, d);
      // In a white block, 16 black pixels give 255 * 16 / 64 = 63.75, not yet far; 17 give 67.7
      // and count.
      if (d > 64) ++far;
      ++blocks;
    }
  }
  distance.meanBlock = blocks ? sum / blocks : 0;
  distance.farBlocks = blocks ? static_cast<double>(far) / blocks : 0;
  return distance;
}

}  // namespace zrtest
