#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "LT/control/I_LControl.h"

namespace LT {
class LBitmap;
}

class ZControl;
struct ZConditionalFormat;

// The per-record state of one placed control. The engine makes one per control and record;
// page items and band instances share it through its count, which starts at 1, and the
// last Release destroys it. A control never frees one.
class ZControlInstance final : public LT::LControlInstance {
 public:
  // Colours from the control's "back_color" and "fore_color", height -1, at (0, 0).
  explicit ZControlInstance(ZControl& control);
  ZControlInstance(const ZControlInstance&) = delete;
  ZControlInstance& operator=(const ZControlInstance&) = delete;

  uint32_t AddRef() { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release();

  ZControl& control() const { return *mControl; }

  std::shared_ptr<LT::LBitmap> sharedResource;  // the record's picture, null when none
  const ZConditionalFormat* rule = nullptr;     // chosen for this record, null when none
  std::unique_ptr<std::wstring> displayText;    // null until fetched or evaluated
  std::unique_ptr<std::wstring> sourceText;     // the fetched text before it was processed
  std::unique_ptr<std::wstring> wrappedText;    // the display text broken into lines
  std::wstring fontText;                        // a font of this record only; empty: none
  bool ruleEvaluated = false;
  bool placed = false;
  bool prePlaceRun = false;
  bool print = true;

 private:
  ~ZControlInstance();

  std::atomic<uint32_t> mRefs{1};
  ZControl* mControl;
};
