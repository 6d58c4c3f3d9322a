#pragma once

#include <cstdint>
#include <vector>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"

namespace fbl::zsql {

// How long one call of a report script may run before it is stopped and logged, in
// milliseconds (30000 unless set); 0 lets scripts run as long as they like.
FBL_API void ZReport_SetScriptTimeLimit(uint32_t milliseconds);
// The folder inside which report scripts may write files (report.printToDisk). None is set
// at first, and an empty text takes it away again: then scripts write nowhere.
FBL_API void ZReport_SetScriptOutputFolder(const fbl::String& folder);
// The printers report scripts may print on (report.printToLocalPrinter and
// printToServerPrinter), by name; "*" allows every printer. None is allowed at first, and an
// empty list takes them away again. The host's own prints are not bound by it.
FBL_API void ZReport_SetScriptPrinters(const std::vector<fbl::String>& printers);

}  // namespace fbl::zsql
