#pragma once

#include <cstdint>
#include <vector>

#include "LT/draw/LCairoDC.h"

namespace LT {

// Draws a PostScript document into memory, sizes in points; NewPage separates the pages.
// The output is complete after Finish.
class LPostscriptDC : public LCairoDC {
 public:
  LPostscriptDC(int32_t width, int32_t height);
  // Ends the surface while the output still exists: cairo writes the document's last bytes
  // as the surface goes, also when it is dropped unfinished.
  ~LPostscriptDC() override;

  // The size of the page just started and of the pages after it.
  void SetPaperSize(const LSize& size) override;

  std::vector<uint8_t>& Output() { return mOutput; }

  // cairo's write function: appends to the std::vector<uint8_t> given as closure.
  static cairo_status_t WriteStream(void* closure, const unsigned char* data, unsigned int length);

 private:
  std::vector<uint8_t> mOutput;
};

}  // namespace LT
