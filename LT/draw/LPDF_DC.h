#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LT/draw/LCairoDC.h"

namespace LT {

// Draws a PDF document into memory, sizes in points. Pages are separated by NewPage; after
// Finish the output holds the whole document, with the metadata given to SetMetadata as an
// XMP packet referred to from the catalog.
class LPDF_DC : public LCairoDC {
 public:
  LPDF_DC(int32_t width, int32_t height);
  // Ends the cairo surface while the output still exists: cairo writes the document's last
  // bytes as the surface goes, also when it is dropped unfinished after an error.
  ~LPDF_DC() override;

  // The size of the page just started (call it after NewPage, before drawing on the page) and
  // of the pages after it.
  void SetPaperSize(const LSize& size) override;
  // Nothing for an empty map. Called once, after the last page and before Finish.
  void SetMetadata(const std::map<std::string, std::string>& fields);
  // Completes the document and adds the metadata. Raises fbl::xReportError when cairo wrote
  // a document the metadata cannot be added to; the output then holds the document without it.
  void Finish() override;

  std::vector<uint8_t>& Output() { return mOutput; }
  // The number of the metadata object once it is written, else 0.
  int32_t GetMetadataObject() const { return mMetadataObject; }

  // cairo's write function: appends to the output of the context given as closure.
  static cairo_status_t WriteStream(void* closure, const unsigned char* data, unsigned int length);

 private:
  std::vector<uint8_t> mOutput;
  int32_t mMetadataObject = 0;
  std::string mMetadataStream;
};

}  // namespace LT
