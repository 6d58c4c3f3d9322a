#pragma once

#include <cstdint>

#include "include/zreport/Report.h"
#include "platform/shared/Export.h"

extern "C" {

// Prints pages start to end of the report (0 for the first, 0 for the last) on the printer
// (UTF-8; empty for the system's default printer) with the option text (UTF-8, entries
// "name=value" separated by ';': copies, pages, duplex, media, orientation, scaling in
// percent, reverse=yes, and CUPS options by their own names). The print event scripts run
// around each page only. 1 when the job ran, 0 without a report; a failure throws
// fbl::xException 611605 with the reason, and nothing stays queued.
FBL_API int32_t SendReportToWindowsPrinterC(fbl::zsql::I_ZReportEx* report, const char* printer, const char* options,
                                            uint32_t start, uint32_t end);
}
