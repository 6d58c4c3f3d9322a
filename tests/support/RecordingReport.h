#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/zreport/ReportLink.h"

namespace zrtest {

// A report that only keeps its log, for testing data access before the engine exists.
// Errors are always kept; information and warnings only while logging is on.
class RecordingReport final : public fbl::zsql::I_ReportLink {
 public:
  struct Entry {
    uint32_t level;
    std::wstring text;
  };

  void LogError(const std::wstring& text) override { AddLogMessage(kLogError, text); }
  void AddLogMessage(uint32_t level, const std::wstring& text) override {
    if (level == kLogError || mLogging) mEntries.push_back({level, text});
  }

  void SetLogging(bool on) { mLogging = on; }
  const std::vector<Entry>& entries() const { return mEntries; }
  std::vector<std::wstring> texts() const {
    std::vector<std::wstring> out;
    for (const Entry& e : mEntries) out.push_back(e.text);
    return out;
  }

 private:
  std::vector<Entry> mEntries;
  bool mLogging = false;
};

}  // namespace zrtest
