#pragma once

#include <cstdint>
#include <string>

#include "platform/shared/Export.h"

namespace fbl::zsql {

// What data access needs of the report that owns a data source: its log. The report
// implements it and makes itself the parent of the data sources it takes; a data source
// keeps the pointer without a reference and only writes to the log through it.
class FBL_API I_ReportLink {
 public:
  enum ELogLevel : uint32_t { kLogError = 4, kLogInformation = 8, kLogWarning = 16 };

  // An error entry ('!'), kept whether or not the report's logging is on. Never throws.
  virtual void LogError(const std::wstring& text) = 0;
  // Information and warnings are kept only while the report's logging is on.
  virtual void AddLogMessage(uint32_t level, const std::wstring& text) = 0;

 protected:
  ~I_ReportLink() = default;  // reports are deleted through their own interface, never this one
};

}  // namespace fbl::zsql
