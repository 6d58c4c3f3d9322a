#pragma once

#include <cstdint>

namespace fbl {

// The codes xReportError (and, for connection parameters, xException) carries, one name each.
enum EReportErrorCode : uint32_t {
  kErrorConnectionParameters = 533764,  // connection parameters without a database name (xException)
  kErrorNoCursor = 610304,             // a report asked for rows without a cursor or query
  kErrorInvalidPage = 611586,          // a page number outside the generated pages
  kErrorZoom = 611587,
  kErrorPreviewWidth = 611588,
  kErrorPreviewHeight = 611589,
  kErrorReportFile = 611590,           // a definition file that cannot be read
  kErrorMalformedDefinition = 611591,
  kErrorEmptyQuery = 611603,
  kErrorFailed = 611604,               // a library, data source or server call failed; the text says which
  kErrorPrinter = 611605,              // a print job the printer or its options refused; the text says why
};

}  // namespace fbl
