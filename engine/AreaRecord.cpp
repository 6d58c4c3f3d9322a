/*
 * Turns the designed controls of a report band into a layout plan: which control is placed when,
 * and which earlier controls each one moves with. The constructor reads the band's settings from
 * its strip. ComputeExtents then measures the controls and calls BuildParts, which reorders them
 * and records the parts with their anchors. The controls, the space below them and the instances
 * are parallel lists, so a part's index is valid only for the order that BuildParts leaves, and
 * instances have to be made after it. While a report runs, the remaining methods make those
 * instances, decide whether the band prints and measure what the latest instance put on a page.
 */
#include "engine/AreaRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "LT/props/PropertyKeys.h"
#include "controls/Control.h"
#include "controls/ControlKinds.h"
#include "engine/AreaInstance.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"

namespace key = LT::key;

namespace {

constexpr int32_t kFromBase = 1;      // position_type: measured from the base control only

// The fallback counts only when the strip lacks the property; a property that is present wins even
// when it is false.
bool BoolSetting(const ZControl& strip, std::wstring_view name, bool fallback) {
  const LT::LSceneProperty* value = strip.FindProperty(name);
  return value ? value->GetBool() : fallback;
}

// Millimetres (a number, or a text read as one) in device units, rounded.
int32_t MarginSetting(const ZControl& strip, std::wstring_view name, double scale) {
  const LT::LSceneProperty* value = strip.FindProperty(name);
  if (!value) return 0;
  // Adding a half before truncating rounds positive sizes to the nearest unit: 2.4 gives 2 and 2.5
  // gives 3. NaN has to be caught before the clamp, which would let it through to a cast with no
  // defined result.
  const double units = std::trunc(value->GetDouble() * scale + 0.5);
  if (std::isnan(units)) return 0;
  return static_cast<int32_t>(std::clamp<double>(units, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// The row is inclusive, which is why heights taken from it add 1.
int32_t LastRow(ZControl& control) { return control.get_BottomEdge(); }

bool IsShapeKind(int32_t kind) {
  return kind == kKindCircle || kind == kKindLine || kind == kKindRect || kind == kKindShape;
}

// Bands that cannot hold a page break: those placed at the top or bottom of pages and columns.
bool RefusesPageBreaks(int32_t kind) {
  return kind == kKindColumnFooter || kind == kKindColumnHeader || kind == kKindPageFooter ||
         kind == kKindPageHeader || kind == kKindLastPageFooter;
}

// Edges are added and subtracted in 64 bits and brought into the 32-bit range here, so the
// callers' casts lose nothing.
int64_t Clamp64(int64_t value) {
  return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// A text that grows, a sub-report or a table may run over pages; what shares its top row is
// placed before it, so that it stays beside the row's other controls on the band's first page
// instead of landing on the page where the long control ends.
bool MayRunOverPages(ZControl& control) {
  const uint32_t kind = control.get_Type();
  return kind == kKindSubReport || kind == kKindTable || control.get_CanGrow();
}

}  // namespace

// The settings are read once, so later changes to the strip's properties don't reach the record. A
// band repeated on each page always keeps its body together, whatever its own property says; this
// relies on onEachPage being declared, and so initialized, before keepBodyTogether.
ZAreaRecord::ZAreaRecord(ZReport& owner, ZControl& bandStrip)
    : report(&owner),
      strip(&bandStrip),
      autoSize(BoolSetting(bandStrip, key::auto_size, false)),
      canSplit(BoolSetting(bandStrip, key::can_split, false)),
      growAll(BoolSetting(bandStrip, key::caret_grow_all, false)),
      onEachPage(BoolSetting(bandStrip, key::on_each_page, false)),
      keepBodyTogether(onEachPage || BoolSetting(bandStrip, key::keep_body_together, true)),
      keepTogether(BoolSetting(bandStrip, key::keep_together, false)),
      onSeparatePage(BoolSetting(bandStrip, key::on_separate_page, false)),
      newPage(BoolSetting(bandStrip, key::new_page, false)),
      marginBottom(MarginSetting(bandStrip, key::margin_bottom, owner.pageSetup.scaleY)),
      marginTop(MarginSetting(bandStrip, key::margin_top, owner.pageSetup.scaleY)) {}

// Defined here because the header only forward-declares ZAreaInstance, and releasing lastInstance
// needs the complete type.
ZAreaRecord::~ZAreaRecord() = default;

int32_t ZAreaRecord::Kind() const { return strip->get_Type(); }

int32_t ZAreaRecord::SpaceBelow(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < mSpaceBelow.size() ? mSpaceBelow[index] : 0;
}

// The space below is taken from the band's last row. With the strip ending at row 19 and a
// designed gap of 100, that is row 119, and a control ending at row 59 has 60 below it. An
// auto-sized band ends with its lowest control instead. The space has to be filled before
// BuildParts, which reorders it together with the controls.
void ZAreaRecord::ComputeExtents() {
  int64_t bandLastRow = LastRow(*strip);
  if (autoSize) {
    for (ZControl* control : controls) {
      const LT::LRect box = control->get_BoundingRect();
      bandLastRow = std::max<int64_t>(bandLastRow, int64_t{box.y} + box.height - 1);
    }
  } else {
    bandLastRow += designedGap;
  }
  mSpaceBelow.clear();
  // The start value also stands for having no controls, which makes contentLeft 0. The width
  // checks for an empty list itself, since subtracting from the start value of right would
  // overflow.
  int64_t left = 999999;
  int64_t right = std::numeric_limits<int64_t>::min();
  for (ZControl* control : controls) {
    mSpaceBelow.push_back(static_cast<int32_t>(Clamp64(bandLastRow - LastRow(*control))));
    const LT::LPoint at = control->get_Position();
    left = std::min<int64_t>(left, at.x);
    right = std::max<int64_t>(right, int64_t{at.x} + control->get_Size().width - 1);
  }
  contentLeft = left == 999999 ? 0 : static_cast<int32_t>(left);
  contentWidth = controls.empty() ? 0 : static_cast<int32_t>(std::max<int64_t>(0, Clamp64(right - left + 1)));
  BuildParts();
}

// A control with a "^group" takes the later position_type 3 controls of its group along, so
// that they stay right behind it where positions tie.
void ZAreaRecord::Regroup() {
  // With A in group 1, B in none and C a position_type 3 control of group 1, the order A, B, C
  // becomes A, C, B. The search only looks behind the leading control, so a member standing before
  // it keeps its place. The order is built from indices so that the space below can follow its
  // control.
  std::vector<size_t> order;
  std::vector<bool> taken(controls.size(), false);
  for (size_t i = 0; i < controls.size(); ++i) {
    if (taken[i]) continue;
    order.push_back(i);
    const int group = controls[i]->get_Group();
    if (group < 0) continue;
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (!taken[j] && controls[j]->get_Group() == group && controls[j]->get_PositionType() == kGroupMember) {
        taken[j] = true;
        order.push_back(j);
      }
    }
  }
  std::vector<ZControl*> sorted;
  std::vector<int32_t> space;
  for (size_t i : order) {
    sorted.push_back(controls[i]);
    space.push_back(mSpaceBelow[i]);
  }
  controls = std::move(sorted);
  mSpaceBelow = std::move(space);
}

// Bottom-aligned controls last; otherwise by the top, controls that may run over pages after
// the others of their row, then by the left of the bounding box.
void ZAreaRecord::SortControls() {
  std::vector<size_t> order(controls.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort must be stable: controls that compare equal keep the order Regroup gave them.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    const bool bottomA = controls[a]->get_PositionType() == kBottomAligned;
    const bool bottomB = controls[b]->get_PositionType() == kBottomAligned;
    if (bottomA != bottomB) return bottomB;
    const LT::LRect ra = controls[a]->get_BoundingRect();
    const LT::LRect rb = controls[b]->get_BoundingRect();
    if (ra.y != rb.y) return ra.y < rb.y;
    const bool longA = MayRunOverPages(*controls[a]);
    const bool longB = MayRunOverPages(*controls[b]);
    // In a row with a growing text at x 0 and a plain label at x 200, the label goes first
    // although it is further right.
    return longA != longB ? longB : ra.x < rb.x;
  });
  std::vector<ZControl*> sorted;
  std::vector<int32_t> space;
  for (size_t i : order) {
    sorted.push_back(controls[i]);
    space.push_back(mSpaceBelow[i]);
  }
  controls = std::move(sorted);
  mSpaceBelow = std::move(space);
}

void ZAreaRecord::BuildParts() {
  parts.clear();
  mAnchors.clear();
  mAnchors.reserve(controls.size() + 1);
  parts.reserve(controls.size());
  mBase = strip;
  // No part exists yet, so the strip is registered with part index -1.
  RegisterAnchor(strip, -1);
  Regroup();
  SortControls();
  // Indices are taken only now, after both reorderings, so they match the final controls and the
  // instances made from them.
  for (size_t i = 0; i < controls.size(); ++i) {
    ZControl* control = controls[i];
    const int32_t index = static_cast<int32_t>(i);
    switch (control->get_Type()) {
      case kKindBreak:
        AddPageBreak(control, index);
        break;
      case kKindSubReport:
        if (control->GetProperty(key::independent).GetBool()) {
          AddPart({control, index, ZAreaPart::kIndependentSubReport, {}, {}, {}});
          // The sub-report is itself positioned from the earlier anchors, and only then are they
          // dropped. It is registered again as the sole anchor and new base, so whatever follows
          // moves with its end and not with controls above it.
          mAnchors.clear();
          mBase = control;
          RegisterAnchor(control, index);
        } else {
          AddPart({control, index, ZAreaPart::kSubReport, {}, {}, {}});
        }
        break;
      case kKindTable:
        AddPart({control, index, ZAreaPart::kTable, {}, {}, {}});
        break;
      default:
        AddPart({control, index, ZAreaPart::kControl, {}, {}, {}});
        break;
    }
  }
  mAnchors.clear();
}

void ZAreaRecord::AddPageBreak(ZControl* control, int32_t index) {
  if (RefusesPageBreaks(Kind())) {
    report->LogError(L"PageBreak was ignored into " + GetControlTypeDisplayName(Kind()));
    return;
  }
  // An ignored break leaves the anchors and the base alone, so the controls after it stay tied to
  // those before it.
  if (report->get_Root()->settings.ignorePagination) return;
  parts.push_back({control, index, ZAreaPart::kPageBreak, {}, {}, {}});
  mAnchors.clear();
  mBase = control;
  RegisterAnchor(control, index);
}

// Anchors come from the controls registered so far, with the base at index 0. A part measured from
// the base takes that one alone, a bottom-aligned part takes none, and others take each anchor
// whose top lies strictly above their own, so controls sharing a top don't push one another.
void ZAreaRecord::AddPart(ZAreaPart&& part) {
  const int32_t type = part.control->get_PositionType();
  const LT::LPoint at = part.control->get_Position();
  for (size_t a = 0; a < mAnchors.size(); ++a) {
    const ZAreaAnchor& registered = mAnchors[a];
    const bool chosen = type == kFromBase ? a == 0 : type != kBottomAligned && registered.control->get_TopEdge() < at.y;
    if (!chosen) continue;
    ZAreaAnchor anchor = registered;
    ZControl& from = *registered.control;
    if (registered.control == mBase) {
      anchor.base = true;
      // For a part at y 50 and a base at y 20 with height 10, the offset is 20.
      anchor.offset = static_cast<int32_t>(Clamp64(int64_t{at.y} - from.get_Size().height - from.get_Position().y));
    } else if (at.y >= LastRow(from) && (type == 0 || type == kGroupMember) && registered.control != strip) {
      // A part at y 45 under an anchor whose last row is 39 gets offset 6 and follows the anchor's
      // end when that grows.
      anchor.below = 1;
      anchor.offset = static_cast<int32_t>(Clamp64(int64_t{at.y} - LastRow(from)));
    } else {
      // The part overlaps the anchor, or its position type doesn't follow ends, so it keeps its
      // distance from the anchor's top: y 25 against top 10 gives 15.
      anchor.offset = static_cast<int32_t>(Clamp64(int64_t{at.y} - from.get_TopEdge()));
    }
    part.anchors.push_back(anchor);
  }
  ZControl* control = part.control;
  const int32_t index = part.index;
  parts.push_back(std::move(part));
  // The part must already be in the list, because RegisterAnchor takes the last part as the
  // anchor's holder.
  if (type != kBottomAligned) RegisterAnchor(control, index);
}

void ZAreaRecord::RegisterAnchor(ZControl* control, int32_t index) {
  // Stretched lines and shapes never become anchors, so no later part is positioned from them.
  if (control->get_SizeType() == kStretched && IsShapeKind(control->get_Type())) return;
  mAnchors.push_back({static_cast<int32_t>(parts.size()) - 1, control, index, 0, 0});
}

bool ZAreaRecord::HasStretchedChild() {
  // The answer is kept from the first call, so the controls must be complete by then.
  if (!mStretchedChildKnown) {
    mStretchedChildKnown = true;
    mHasStretchedChild =
        std::any_of(controls.begin(), controls.end(), [](ZControl* c) { return c->get_SizeType() == kStretched; });
  }
  return mHasStretchedChild;
}

// Stretched controls count for the top but not for the bottom. In a fixed-size band the gap under
// the strip counts too: with the strip ending at row 19 and a control on rows 30 to 49 the height
// is 30, while an auto-sized band gives 20. A band with only stretched controls has height 0.
int32_t ZAreaRecord::GetContentHeight() {
  if (mContentHeight >= 0) return mContentHeight;
  int64_t top = std::numeric_limits<int64_t>::max();
  int64_t bottom = std::numeric_limits<int64_t>::min();
  for (ZControl* control : controls) {
    top = std::min<int64_t>(top, control->get_TopEdge());
    if (control->get_SizeType() != kStretched) bottom = std::max<int64_t>(bottom, LastRow(*control));
  }
  if (!autoSize) top = std::min<int64_t>(top, int64_t{LastRow(*strip)} + 1);
  const bool none = controls.empty() || bottom == std::numeric_limits<int64_t>::min();
  mContentHeight = none ? 0 : static_cast<int32_t>(std::max<int64_t>(0, Clamp64(bottom - top + 1)));
  return mContentHeight;
}

// The page must be the one the instance began on, since firstItem is an index into that page's
// items. The result is a y on the page, one past the last row, and equals startY when nothing was
// placed.
int32_t ZAreaRecord::GetChildrenBottom(const ZReportPage& page) const {
  if (!lastInstance) return 0;
  int64_t bottom = lastInstance->startY;
  const std::vector<ZInstanceRef>& items = page.Items();
  for (size_t i = lastInstance->firstItem; i < items.size(); ++i) {
    bottom = std::max<int64_t>(bottom, int64_t{items[i]->y} + items[i]->height);
  }
  return static_cast<int32_t>(Clamp64(bottom));
}

int32_t ZAreaRecord::GetChildrenUsedHeight(const ZReportPage& page) const {
  if (!lastInstance) return 0;
  const std::vector<ZInstanceRef>& items = page.Items();
  if (lastInstance->firstItem >= items.size()) return 0;
  int64_t bottom = lastInstance->startY;
  for (size_t i = lastInstance->firstItem; i < items.size(); ++i) {
    // An instance starting at 100 with a normal item ending at 150 and a stretched one ending at
    // 180 has used 50.
    if (items[i]->control().get_SizeType() == kStretched) continue;
    bottom = std::max<int64_t>(bottom, int64_t{items[i]->y} + items[i]->height);
  }
  return static_cast<int32_t>(Clamp64(bottom - lastInstance->startY));
}

bool ZAreaRecord::AreaPrints(ZAreaInstance& instance) {
  if (!instance.printsKnown) {
    instance.printsKnown = true;
    instance.prints = false;
    if (strip->EvaluatePrint(instance.strip.get(), 0)) {
      instance.prints = strip->get_PrintIfEmpty();
      // Evaluation stops at the first control that prints, so the instances after it may not have
      // been evaluated here.
      for (size_t i = 0; i < controls.size() && !instance.prints; ++i) {
        instance.prints = controls[i]->EvaluatePrint(instance.instances[i].get(), 0);
      }
    }
  }
  return instance.prints;
}

// Place 0 is the strip's and i + 1 belongs to control i. The probe stays owned by the list, so
// callers must not hold the bare pointer beyond their question.
ZControlInstance* ZAreaRecord::PrintProbe(ZControl& control, size_t place) {
  if (mPrintProbes.size() <= place) mPrintProbes.resize(place + 1);
  ZInstanceRef& probe = mPrintProbes[place];
  if (!probe || !probe->Renew(control)) probe = NewControlInstance(control);
  return probe.get();
}

// The tests and their order have to match AreaPrints, or the two would disagree about the same
// record. Nothing is cached, so each call asks again.
bool ZAreaRecord::PrintsNow() {
  if (!strip->EvaluatePrint(PrintProbe(*strip, 0), 0)) return false;
  if (strip->get_PrintIfEmpty()) return true;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->EvaluatePrint(PrintProbe(*controls[i], i + 1), 0)) return true;
  }
  return false;
}

std::wstring ZAreaRecord::GetAreaName() const { return strip->GetQualifiedName(); }

// The caller decides whether the new instance becomes lastInstance; it isn't set here.
ZAreaInstanceRef ZAreaRecord::MakeAreaInstance() {
  ZAreaInstanceRef instance(new ZAreaInstance(*this));
  instance->instances.reserve(controls.size());
  for (ZControl* control : controls) instance->instances.push_back(NewControlInstance(*control));
  instance->strip = NewControlInstance(*strip);
  return instance;
}

std::vector<ZAreaRecord*> ReportBands(const ZReportData& data) {
  std::vector<ZAreaRecord*> bands;
  for (ZAreaRecord* band : {data.columnFooter, data.columnHeader, data.reportBody, data.lastPageFooter, data.pageFooter,
                            data.pageHeader, data.reportFooter, data.reportHeader}) {
    // Single bands that the report lacks are null and are left out.
    if (band) bands.push_back(band);
  }
  bands.insert(bands.end(), data.groupFooters.begin(), data.groupFooters.end());
  bands.insert(bands.end(), data.groupHeaders.begin(), data.groupHeaders.end());
  return bands;
}

void ComputeBandExtents(ZReport& report) {
  for (ZAreaRecord* band : ReportBands(*report.data)) band->ComputeExtents();
}
