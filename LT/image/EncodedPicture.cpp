/*
 * Keeps pictures as encoded bytes and decodes them on request, at full size or shrunk to a box.
 * MakeEncodedPicture decodes once to fill in the size, which ShrinksInto and DecodeShrink later
 * compare with the box to choose a coarse reduction during decoding, ahead of the exact fit.
 */
#include "LT/image/EncodedPicture.h"

#include <algorithm>
#include <string_view>

namespace LT {

uint64_t PictureHash(const std::vector<uint8_t>& bytes) {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

LEncodedPictureRef MakeEncodedPicture(std::vector<uint8_t> bytes, LBitmap& decoded) {
  auto picture = std::make_shared<LEncodedPicture>();
  picture->bytes = std::move(bytes);
  picture->hash = PictureHash(picture->bytes);
  // Width and height are still 0 here and no box is passed, so this decode is at full size.
  decoded = DecodePicture(*picture);
  picture->hasPicture = decoded.GetSurface() != nullptr;
  picture->width = decoded.GetWidth();
  picture->height = decoded.GetHeight();
  picture->failure = decoded.GetLoadFailure();
  return picture;
}

bool ShrinksInto(const LEncodedPicture& picture, int boxWidth, int boxHeight) {
  return boxWidth > 0 && boxHeight > 0 && (picture.width > boxWidth || picture.height > boxHeight);
}

// The largest of 1, 2, 4 and 8 by which the picture can be divided and still cover what it
// is shrunk to in the box.
int DecodeShrink(const LEncodedPicture& picture, int boxWidth, int boxHeight) {
  if (!ShrinksInto(picture, boxWidth, boxHeight)) return 1;
  const double f = std::min(static_cast<double>(boxWidth) / picture.width, static_cast<double>(boxHeight) / picture.height);
  // For 3000x2000 into 600x600, f is 0.2: 0.4 and 0.8 pass, 1.6 stops, so shrink is 4 and the
  // decoded 750x500 still covers 600x400.
  int shrink = 1;
  while (shrink < 8 && f * shrink * 2 <= 1) shrink *= 2;
  return shrink;
}

LBitmap DecodePicture(const LEncodedPicture& picture, int boxWidth, int boxHeight) {
  LBitmap bitmap;
  if (!picture.bytes.empty() && picture.bytes.size() <= UINT32_MAX) {
    bitmap.LoadFromMemory(picture.bytes.data(), static_cast<uint32_t>(picture.bytes.size()),
                          DecodeShrink(picture, boxWidth, boxHeight));
  }
  if (ShrinksInto(picture, boxWidth, boxHeight)) bitmap.FitProportional(boxWidth, boxHeight, false);
  return bitmap;
}

}  // namespace LT
