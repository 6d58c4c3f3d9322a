#pragma once

#include <cstdint>

namespace fbl::zsql {

// What PrintToDisk and PrintToBuffer write; scripts know the same numbers by these names.
// Every other number writes nothing (the print scripts and page generation still run).
enum EPrintTarget : uint32_t {
  kToPageScript = 1,
  kToPostscript = 2,
  kToPDF = 3,
  kToHTML = 4,
  kToSVG = 6,
  kToPicture_GIF = 100,  // no GIF encoder: writes nothing
  kToPicture_JPG = 101,
  kToPicture_PNG = 102,
  kToPicture_TIFF = 103,
  kToPicture_BMP = 104,
};

}  // namespace fbl::zsql
