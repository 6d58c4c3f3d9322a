#pragma once

#include "platform/shared/Export.h"

namespace fbl {

// Marks a stretch of kernel calls made without the global engine lock. The kernel opens every
// SQLite connection in serialized mode, so a thread needs nothing switched on; the scope keeps
// the callers' protocol intact for a kernel that does.
class FBL_API StEnableKernel {
 public:
  StEnableKernel();
  ~StEnableKernel();
  StEnableKernel(const StEnableKernel&) = delete;
  StEnableKernel& operator=(const StEnableKernel&) = delete;
};

}  // namespace fbl
