#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LT/image/LBitmap.h"

namespace LT {

// A picture kept as the bytes it came in (PNG, JPEG or SVG). Pages hold one per record that
// shows a picture; the decoded copy, far larger, lives in a picture cache that may drop it
// and decode the bytes again when the page is drawn.
struct LEncodedPicture {
  std::vector<uint8_t> bytes;
  uint64_t hash = 0;         // of the bytes, to find equal pictures
  bool hasPicture = false;   // the bytes decode to a raster picture
  int width = 0, height = 0;  // its size
  std::string failure;       // why not, when a limit on hostile pictures said so
};
using LEncodedPictureRef = std::shared_ptr<const LEncodedPicture>;

uint64_t PictureHash(const std::vector<uint8_t>& bytes);
// Decodes the bytes once to learn whether they hold a picture; `decoded` receives it.
LEncodedPictureRef MakeEncodedPicture(std::vector<uint8_t> bytes, LBitmap& decoded);
// Whether the picture is larger than a box (both sides above 0) and so is shrunk for it.
bool ShrinksInto(const LEncodedPicture& picture, int boxWidth, int boxHeight);
// The picture the bytes hold, shrunk in proportion into the box when ShrinksInto says so;
// an empty picture for none.
LBitmap DecodePicture(const LEncodedPicture& picture, int boxWidth = 0, int boxHeight = 0);

}  // namespace LT
