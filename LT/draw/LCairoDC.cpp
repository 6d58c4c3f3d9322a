/*
 * Looks after the cairo surface and context that drawing goes through, and encodes the picture as
 * PNG. A constructor or Adopt attaches the pair, and ReleaseCairo is the one place that lets it
 * go. Rotation and scale go to cairo at once, with members kept for the getters, while the origin
 * is added to coordinates in each call.
 */
#include "LT/draw/LCairoDC.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "LT/draw/CairoByteSink.h"
#include "LT/draw/CairoGlyphRun.h"
#include "LT/image/LBitmap.h"
#include "platform/shared/Angles.h"

namespace LT {
namespace {


// cairo takes a singular matrix as a permanent error.
bool UsableFactor(double f) { return std::isfinite(f) && f != 0.0; }

cairo_surface_t* NewImageSurface(int32_t width, int32_t height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through an error surface, not null; turning it into null lets the
  // constructor skip making a context.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_destroy(s);
  return nullptr;
}

}  // namespace

LCairoDC::LCairoDC(LBitmap& bitmap) {
  // Detach must come before GetSurface, since it may give the bitmap pixels of its own. The
  // surface stays the bitmap's: mOwnsSurface remains false.
  bitmap.Detach();
  mSurface = bitmap.GetSurface();
  if (mSurface) mCr = cairo_create(mSurface);
  mPaperWidth = bitmap.GetWidth();
  mPaperHeight = bitmap.GetHeight();
}

LCairoDC::LCairoDC(int32_t width, int32_t height)
    : mPaperHeight(height), mPaperWidth(width), mSurface(NewImageSurface(width, height)), mOwnsSurface(true) {
  if (mSurface) mCr = cairo_create(mSurface);
}

LCairoDC::LCairoDC(cairo_surface_t* surface, cairo_t* context, int32_t width, int32_t height)
    : mPaperHeight(height), mPaperWidth(width), mSurface(surface), mCr(context), mOwnsSurface(true) {}

LCairoDC::~LCairoDC() { ReleaseCairo(); }

void LCairoDC::Adopt(cairo_surface_t* surface, cairo_t* context) {
  ReleaseCairo();
  mSurface = surface;
  mCr = context;
  mOwnsSurface = true;
}

void LCairoDC::ReleaseCairo() {
  // The remembered font and text source describe the context about to go; kept, they could be
  // taken as already set in the next one adopted.
  ForgetAppliedFont();
  ForgetTextSource();
  if (mCr) cairo_destroy(mCr);
  if (mSurface && mOwnsSurface) cairo_surface_destroy(mSurface);
  // Nulled pointers make a second release harmless, as when the destructor follows Finish. With
  // the depth at 0, a late Unclip does nothing.
  mCr = nullptr;
  mSurface = nullptr;
  mClipDepth = 0;
}

void LCairoDC::Finish() { ReleaseCairo(); }

void LCairoDC::GetRotation(LPoint& centre, double& angle) const {
  centre = mCentre;
  angle = mAngle;
}

void LCairoDC::SetRotation(const LPoint& centre, double angle) {
  if (!std::isfinite(angle)) return;
  mCentre = centre;
  mAngle = angle;
  if (!mCr) return;
  // cairo applies the last step to points first. On an unchanged transformation, 90 degrees about
  // (100, 50) takes (110, 50) to (10, 0), then (0, 10), then (100, 60).
  cairo_translate(mCr, centre.x, centre.y);
  cairo_rotate(mCr, angle * fbl::kRadiansPerDegree);
  cairo_translate(mCr, -centre.x, -centre.y);
}

void LCairoDC::GetScale(double* x, double* y) const {
  if (x) *x = mScaleX;
  if (y) *y = mScaleY;
}

void LCairoDC::SetScale(double x, double y) {
  if (!UsableFactor(x) || !UsableFactor(y)) return;
  // Kept as a product to match cairo: factors 2 and then 3 leave 6, where SetAbsoluteScale(3, 3)
  // leaves 3.
  mScaleX *= x;
  mScaleY *= y;
  if (mCr) cairo_scale(mCr, x, y);
}

void LCairoDC::SetAbsoluteScale(double x, double y) {
  if (!UsableFactor(x) || !UsableFactor(y)) return;
  mScaleX = x;
  mScaleY = y;
  if (!mCr) return;
  cairo_identity_matrix(mCr);
  cairo_scale(mCr, x, y);
}

LSize LCairoDC::GetPaperSize() const {
  // One nonzero side is enough for the kept size to count; only 0 by 0 falls back to the pixel
  // size, which only image surfaces have.
  if ((mPaperWidth != 0 || mPaperHeight != 0) || !mSurface ||
      cairo_surface_get_type(mSurface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return LSize(mPaperWidth, mPaperHeight);
  }
  return LSize(cairo_image_surface_get_width(mSurface), cairo_image_surface_get_height(mSurface));
}

void LCairoDC::NewPage() {
  if (mCr) cairo_show_page(mCr);
}

void LCairoDC::DrawImage(const LBitmap& bitmap, int32_t x, int32_t y) {
  bitmap.Paint(mCr, static_cast<int>(X(x)), static_cast<int>(Y(y)));
}

void LCairoDC::Unclip() {
  if (mClipDepth <= 0) return;
  --mClipDepth;
  if (mCr) cairo_restore(mCr);
}

void LCairoDC::Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Returning before the count keeps mClipDepth equal to the saves made, so Unclip never restores
  // more than Clip saved.
  if (!mCr) return;
  ++mClipDepth;
  cairo_save(mCr);
  cairo_rectangle(mCr, X(x), Y(y), w, h);
  cairo_clip(mCr);
}

cairo_status_t LCairoDC::WritePNGChunk(void* closure, const unsigned char* data, unsigned int length) {
  return AppendCairoBytes(closure, data, length);
}

void LCairoDC::WritePNG(uint8_t*& data, uint32_t& size) const {
  data = nullptr;
  size = 0;
  if (!mSurface) return;
  std::vector<uint8_t> bytes;
  if (cairo_surface_write_to_png_stream(mSurface, WritePNGChunk, &bytes) != CAIRO_STATUS_SUCCESS || bytes.empty()) {
    return;
  }
  // Copied out of the vector because the caller releases the block with free.
  data = static_cast<uint8_t*>(std::malloc(bytes.size()));
  if (!data) return;
  std::memcpy(data, bytes.data(), bytes.size());
  size = static_cast<uint32_t>(bytes.size());
}

}  // namespace LT
