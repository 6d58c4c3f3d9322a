#pragma once

#include "include/zreport/Engine.h"

namespace zrhost {

// The engine runs while this lives; everything made through it must go first.
class EngineSession {
 public:
  EngineSession() { fbl::zsql::ZReport_Init(); }
  ~EngineSession() { fbl::zsql::ZReport_Shutdown(); }
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;
};

}  // namespace zrhost
