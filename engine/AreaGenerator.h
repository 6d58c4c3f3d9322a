#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/AreaInstance.h"
#include "engine/GenerationExceptions.h"
#include "engine/PagePosition.h"
#include "engine/PaginationSnapshot.h"
#include "engine/ReportPage.h"

class I_ZDataLayout;
class ZControl;
class I_SplitsByLines;
class ZReport;
struct ZAreaAnchor;
struct ZAreaPart;
struct ZAreaRecord;

// Places one band for the current record onto the root's pages: its parts in layout order,
// each where its anchors put it, with page breaks, stretching and the band's bottom space.
// When the column runs out it rolls back to the attempt (or the latest split point) and
// goes on in the next column, on a new page, or gives the band up.
class ZAreaGenerator {
 public:
  ZAreaGenerator(I_ZDataLayout& layout, ZAreaRecord& band, uint32_t flags);
  ~ZAreaGenerator();
  ZAreaGenerator(const ZAreaGenerator&) = delete;
  ZAreaGenerator& operator=(const ZAreaGenerator&) = delete;

  // The band's instance; null when the band was not placed.
  ZAreaInstanceRef Generate();

 private:
  enum class Outcome { kRetry, kGiveUp, kKeep, kPass };

  ZReportPage& CurrentPage() const;
  void PlaceArea();
  void PlacePart(ZAreaPart& part);
  bool PlaceNested(ZAreaPart& part, ZControlInstance& instance, const ZPagePosition& position,
                   const ZPagePosition& before);
  bool InsertNested(ZAreaPart& part);
  ZPagePosition ComputePartPosition(ZAreaPart& part, const ZPagePosition& before);
  ZPagePosition PositionFromAnchors(const ZAreaPart& part, int group);
  void MarkAnchorLink(const ZAreaPart& part, const ZAreaAnchor& anchor, const ZPagePosition& at, int32_t anchorY);
  void PlaceControl(ZControl& control, ZControlInstance& instance);
  bool MaySplitText(ZControl& control, ZControlInstance& instance);
  void PlaceTextByLines(ZControl& control, I_SplitsByLines& text, ZControlInstance& first);
  void InsertPageBreak();
  void MarkSplitPoint(ZAreaPart& part);
  void RemoveEmptyLine(ZAreaPart& part);
  bool RowIsEmpty(ZControl& control, bool groupRow) const;
  void LiftParts(int32_t height, int group);
  void CloseArea();
  void StretchControls();
  void AddBackground();
  Outcome HandleFullColumn(const ZColumnFullException& e, const ZAreaInstanceRef& previous);
  void ForgetRolledBackPlacements();
  void StartNewPage();
  // The next column, else a new page, in the middle of a part; true for a new page.
  bool MoveOn();
  // The band goes on where the root's current page now stands.
  void BeginHere();
  void CheckNewPageFlags();
  // Makes the page with the index the root's current page; false when there is none.
  bool MoveToPage(int32_t pageIndex, int32_t usedHeight);
  bool InStartColumn() const;
  ZControlInstance& InstanceOf(const ZAreaPart& part) const;
  std::wstring StripText() const;

  // What one attempt works with; ResetAttempt starts it afresh when an attempt begins.
  struct Attempt {
    ZPagePosition start;               // where the band begins (rows closed up lift it)
    ZPagePosition end;                 // the lowest point a part reached, with its space below
    int32_t pageIndex = -1;            // the page the band began on in this attempt
    int32_t leastSpaceBelow = -1;      // the least space from a part to the band's bottom; -1: none yet
    int32_t baseOffset = -1;           // an auto-sized band's first anchored offset; -1: none yet
    std::unordered_set<int> placedGroups;  // groups with a part that printed
  };
  void ResetAttempt(const ZReportPage& page);

  I_ZDataLayout& mLayout;
  ZAreaRecord& mBand;
  ZReport& mReport;
  ZReport& mRoot;
  int32_t mStripKind;
  uint32_t mFlags;
  // Kept over the attempts.
  bool mSplittable;       // a split point may be marked after the current part
  bool mMayMove;          // a full column may still start a new page once
  bool mPushed = false;   // the band is on its report's open bands
  bool mTextSplit = false;  // a text went on over columns or pages: the band is split there
  ZAreaInstanceRef mInstance;
  size_t mCurrentPart = 0;
  size_t mResumePart = 0;  // the first part an attempt places; the roll-back point is taken before it
  ZSnapshotRef mSnapshot;
  std::unordered_map<int, ZPagePosition> mGroupPositions;  // where groups that printed nothing stood
  Attempt mAttempt;
};
