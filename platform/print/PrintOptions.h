#pragma once

#include <map>
#include <optional>
#include <string>

namespace fbl {

// Print options by lower-case name, values as written (UTF-8).
using PrintOptionMap = std::map<std::string, std::string>;

// Reads an option text: entries "name=value" separated by ';' or line ends, blanks around
// names and values ignored, names taken in lower case; an entry without '=' has an empty
// value. A later entry replaces an earlier one of the same name.
PrintOptionMap ParsePrintOptions(const std::string& text);

// The CUPS job options for the printer from the map: "copies" (1 to 9999), "pages" or
// "page-ranges" (as 1-3,5), "duplex" (none, long, short), "media" (a media name such as A4 or
// iso_a5_148x210mm) and "orientation" (portrait, landscape) become their IPP attributes;
// "scaling" and "reverse" belong to the job itself and are left out; any other option goes
// to CUPS as it is. None, with the reason in `error`, for a value CUPS could not take.
std::optional<PrintOptionMap> CreatePrinterDevMode(const std::string& printer, const PrintOptionMap& options,
                                                   std::string& error);

}  // namespace fbl
