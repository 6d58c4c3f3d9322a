#pragma once

#include <cstdint>

#include "platform/shared/String.h"

class ZReport;

// The printer job: pages start to end of the report, each replayed from its page script onto
// one print job on the printer (the default printer for an empty name). 0 without a report,
// else 1; failures throw fbl::xException 611605 and leave no job queued.
int32_t RunPrinterJob(ZReport* report, const fbl::String& printer, const fbl::String& options, uint32_t start,
                      uint32_t end);
