#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Counted.h"
#include "engine/PagePosition.h"
#include "platform/shared/Unknown.h"

class ZControl;
class ZReport;
class ZReportPage;
struct ZAreaInstance;
struct ZReportData;

// An earlier control that a part is positioned from.
struct ZAreaAnchor {
  int32_t partIndex = -1;  // the part holding the anchor control; -1 for the strip
  ZControl* control = nullptr;
  int32_t controlIndex = -1;  // -1 for the strip
  // 1: the part starts at or below the anchor's last row and moves with the anchor's end;
  // 0: it moves with the anchor's start.
  int32_t below = 0;
  // The designed distance from the anchor's last row (below 1), its first row (below 0), or
  // for the base control from the row under it.
  int32_t offset = 0;
  bool base = false;  // the base control: the strip, or the latest page break or independent sub-report
};

// One laid-out control of a band, in layout order.
struct ZAreaPart {
  enum Kind : uint32_t { kControl = 0, kPageBreak = 1, kSubReport = 2, kIndependentSubReport = 3, kTable = 4 };

  ZControl* control = nullptr;
  int32_t index = -1;  // the control's position in the band's controls and instances
  uint32_t kind = kControl;
  std::vector<ZAreaAnchor> anchors;
  ZPagePosition end;  // where the part ended in the current generation
  ZPagePosition start;
};

// One band of a report: its strip (the control of an area kind that heads it), the controls
// below the strip, the band's layout settings, and the order in which its controls are laid
// out with what each one moves with. Built once per definition.
struct ZAreaRecord {
  ZAreaRecord(ZReport& owner, ZControl& bandStrip);
  ~ZAreaRecord();
  ZAreaRecord(const ZAreaRecord&) = delete;
  ZAreaRecord& operator=(const ZAreaRecord&) = delete;

  int32_t Kind() const;
  // Space below and horizontal extent of the controls, then the parts. The loader calls it
  // once the controls and the designed gap are set.
  void ComputeExtents();
  bool HasStretchedChild();
  // Height of the band's content in the design; cached.
  int32_t GetContentHeight();
  // Lowest point reached by the latest instance's items, and their height without the
  // stretched ones; 0 without an instance.
  int32_t GetChildrenBottom(const ZReportPage& page) const;
  int32_t GetChildrenUsedHeight(const ZReportPage& page) const;
  // Whether the band prints for the current record; decided once per instance.
  bool AreaPrints(ZAreaInstance& instance);
  // AreaPrints of a fresh instance, with control instances made only as far as it looks.
  bool PrintsNow();
  // The strip's qualified name, for messages.
  std::wstring GetAreaName() const;
  // A new instance with one control instance per control and one for the strip.
  fbl::smart_ptr<ZAreaInstance> MakeAreaInstance();
  // The space below the control at `index` of the controls.
  int32_t SpaceBelow(int32_t index) const;

  ZReport* report;
  ZControl* strip;
  std::vector<ZControl*> controls;  // design order until the parts are built, then layout order
  int32_t designedGap = 0;          // the height of the band's content in the design
  int32_t groupIndex = -1;          // the group the band belongs to; -1 for none
  fbl::smart_ptr<ZAreaInstance> lastInstance;

  bool autoSize;
  bool canSplit;
  bool growAll;
  bool onEachPage;
  bool keepBodyTogether;
  bool keepTogether;
  bool onSeparatePage;
  bool newPage;
  int32_t marginBottom;  // device units
  int32_t marginTop;
  int32_t contentLeft = -1;
  int32_t contentWidth = -1;
  std::vector<ZAreaPart> parts;

 private:
  void BuildParts();
  void Regroup();
  void SortControls();
  void AddPart(ZAreaPart&& part);
  void RegisterAnchor(ZControl* control, int32_t index);
  void AddPageBreak(ZControl* control, int32_t index);
  // A fresh instance of the control for PrintsNow's question: the one asked last time in the
  // same place, renewed, unless something kept it.
  ZControlInstance* PrintProbe(ZControl& control, size_t place);

  std::vector<int32_t> mSpaceBelow;  // per control, same order as the controls
  std::vector<ZAreaAnchor> mAnchors;  // while the parts are built
  std::vector<ZInstanceRef> mPrintProbes;  // the strip's, then the controls'
  ZControl* mBase = nullptr;
  int32_t mContentHeight = -1;
  bool mStretchedChildKnown = false;
  bool mHasStretchedChild = false;
};

// The bands of a report: the single bands, then the group footers and the group headers.
std::vector<ZAreaRecord*> ReportBands(const ZReportData& data);
// ComputeExtents of every band of the report, in that order.
void ComputeBandExtents(ZReport& report);
