/*
 * Lets cairo stream a PDF into mOutput through WriteStream and completes it in Finish. SetMetadata
 * only prepares the metadata bytes; they enter the document in Finish, once cairo has written the
 * rest.
 */
#include "LT/draw/LPDF_DC.h"

#include <cairo-pdf.h>

#include "LT/draw/CairoByteSink.h"
#include "LT/draw/PdfMetadataSplice.h"
#include "LT/draw/PdfResourceKeys.h"
#include "LT/draw/XmpPacket.h"

namespace LT {

LPDF_DC::LPDF_DC(int32_t width, int32_t height) : LCairoDC(nullptr, nullptr, width, height) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteStream, this, width, height);
  Adopt(surface, cairo_create(surface));
}

// Must happen here: mOutput is destroyed before the base class destructor runs.
LPDF_DC::~LPDF_DC() { ReleaseCairo(); }

cairo_status_t LPDF_DC::WriteStream(void* closure, const unsigned char* data, unsigned int length) {
  return closure ? AppendCairoBytes(&static_cast<LPDF_DC*>(closure)->mOutput, data, length) : CAIRO_STATUS_SUCCESS;
}

void LPDF_DC::SetPaperSize(const LSize& size) {
  KeepPaperSize(size);
  if (GetSurface()) cairo_pdf_surface_set_size(GetSurface(), size.width, size.height);
}

void LPDF_DC::SetMetadata(const std::map<std::string, std::string>& fields) {
  if (fields.empty()) return;
  mMetadataStream = BuildMetadataStream(BuildXmpPacket(fields));
}

// The base class goes first, because both later steps edit the finished bytes in mOutput. Without
// a surface nothing is done.
void LPDF_DC::Finish() {
  if (!GetSurface()) return;
  LCairoDC::Finish();
  BlankRepeatedXObjectKeys(mOutput);
  if (!mMetadataStream.empty()) mMetadataObject = SpliceMetadataObject(mOutput, mMetadataStream);
}

}  // namespace LT
