#pragma once

#include <functional>
#include <string>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"

namespace fbl {

// The kernel's own log. An entry is written only while gReportsMode is set; entries are
// handed to the sink at once, so flush changes nothing.
FBL_API void LogReportMessage(const char* title, const String& text, bool flush);

// Where the kernel log goes: to the sink, nowhere without one (an empty one restores that).
// Every entry the connectors write is a failure they also raise and, with a report, log in
// the report's own log; on standard error it would show the user each failing query twice,
// beside the report log the host prints, and in an embedder's process it has no reader.
using KernelLogSink = std::function<void(const std::string& title, const String& text)>;
FBL_API void SetKernelLogSink(KernelLogSink sink);

}  // namespace fbl
