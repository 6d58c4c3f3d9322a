// The shared-types library's picture-to-bitmap conversion, over the toolkit's decoders and
// BMP encoder: the platform layer cannot reach them, so it is defined here.
#include <cstdint>

#include "LT/image/BmpEncoder.h"
#include "LT/image/LBitmap.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/PictureConversion.h"

namespace fbl {

void* ConvertAny2DIB(const void* bytes, uint32_t size) {
  LT::LBitmap picture;
  if (!bytes || !picture.LoadFromMemory(static_cast<const uint8_t*>(bytes), size) || !picture.GetSurface()) {
    throw xException(0, "Bitmap: the bytes are no picture");
  }
  uint8_t* block = nullptr;
  uint32_t blockSize = 0;
  LT::EncodeBMP(picture.GetSurface(), &block, &blockSize);
  if (!block) throw xException(0, "Bitmap: the picture could not be converted");
  return block;
}

}  // namespace fbl
