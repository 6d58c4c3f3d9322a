#pragma once

#include <functional>
#include <string>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"

namespace fbl {

// The kernel's own log. An entry is written only while gReportsMode is set; flush pushes it
// out at once.
FBL_API void LogReportMessage(const char* title, const String& text, bool flush);

// Where the kernel log goes: standard error, unless a sink is set (an empty one restores it).
using KernelLogSink = std::function<void(const std::string& title, const String& text)>;
FBL_API void SetKernelLogSink(KernelLogSink sink);

}  // namespace fbl
