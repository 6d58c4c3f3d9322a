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
  kErrorReportNotInProject = 611585,  // no report of that name in the project's list
  kErrorUnknownScheme = 611592,       // a connection URL whose scheme no connector has
  kErrorReportList = 611600,          // the project's report list cannot be read
  kErrorReportPosition = 611601,      // a report position outside the project's list
  kErrorEmptyDefinition = 611602,     // the project's report has no definition
  kErrorEmptyQuery = 611603,
  kErrorFailed = 611604,               // a library, data source or server call failed; the text says which
  kErrorPrinter = 611605,              // a print job the printer or its options refused; the text says why
};

// Codes of the other error classes that projects raise.
constexpr uint32_t kErrorProjectNotOpen = 365829;      // xOSFileError: the project's database is not open
constexpr uint32_t kErrorNotInited = 40960;            // xFeatureError: a state query of a closed project
constexpr uint32_t kErrorServerRefused = 533794;       // xConnectionError: the server refused the project

}  // namespace fbl
