#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LT {

// Adds the metadata stream (dictionary and stream, as BuildMetadataStream makes it) to a
// finished PDF as a new object, refers to it from the catalog as /Metadata and rewrites the
// cross-reference table, /Size and startxref. The PDF must be what cairo writes: one revision
// with a classic cross-reference table and a catalog that opens with "<< /Type /Catalog".
// Anything else raises fbl::xReportError and leaves the bytes as they were. Returns the new
// object's number.
int32_t SpliceMetadataObject(std::vector<uint8_t>& pdf, const std::string& metadataStream);

}  // namespace LT
