// zxing-decode FILE.png: prints the format and text of every barcode ZXing finds in the
// picture, one "FORMAT:text" line each; exit status 1 when it finds none.
#define ZX_USE_UTF8 1  // text() gives UTF-8
#include <ZXing/ReadBarcode.h>
#include <cairo.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  cairo_surface_t* image = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return 2;
  cairo_surface_flush(image);
  // cairo keeps 32-bit native-endian ARGB: B, G, R, A in memory.
  const ZXing::ImageView view(cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
                              cairo_image_surface_get_height(image), ZXing::ImageFormat::BGRX,
                              cairo_image_surface_get_stride(image));
  const ZXing::Results results = ZXing::ReadBarcodes(view, ZXing::DecodeHints().setTryHarder(true));
  for (const ZXing::Result& r : results) {
    if (r.isValid()) std::printf("%s:%s\n", ZXing::ToString(r.format()), r.text().c_str());
  }
  cairo_surface_destroy(image);
  return results.empty() ? 1 : 0;
}
