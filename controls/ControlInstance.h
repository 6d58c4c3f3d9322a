#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "LT/control/I_LControl.h"

namespace LT {
struct LEncodedPicture;
}

class ZControl;
struct ZConditionalFormat;

// A record's text. Texts are never changed in place, so one that is another unchanged (a
// display text that is its source text) is held once.
using ZRecordText = std::shared_ptr<const std::wstring>;
inline ZRecordText MakeRecordText(std::wstring text) { return std::make_shared<const std::wstring>(std::move(text)); }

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
  // Another instance of the same record, for the lines of a split text that go on elsewhere:
  // the record's state copied, holding its first reference.
  ZControlInstance* Copy() const;
  // For a holder that fills instances page after page instead of making them again; both
  // change nothing and answer false while anyone else holds the instance. DropRecord lets go
  // of the record's texts, picture and rule; Renew makes the instance as new for `control`.
  bool DropRecord();
  bool Renew(ZControl& control);

  // The record's picture as its bytes (the picture cache holds the decoded copy); null until read.
  std::shared_ptr<const LT::LEncodedPicture> sharedResource;
  const ZConditionalFormat* rule = nullptr;     // chosen for this record, null when none
  ZRecordText displayText;                      // null until fetched or evaluated
  ZRecordText sourceText;                       // the fetched text before it was processed
  ZRecordText wrappedText;                      // the display text broken into lines
  ZRecordText shownLines;                       // of a text split over columns or pages: this part's lines
  std::unique_ptr<std::wstring> fontText;       // a font of this record only; null or empty: none
  ZRecordText link;                             // the link for this record; null when none
  bool ruleEvaluated = false;
  bool placed = false;
  bool prePlaceRun = false;
  bool print = true;

 private:
  ~ZControlInstance();

  std::atomic<uint32_t> mRefs{1};
  ZControl* mControl;
};
