// Placing one band: the attempt loop.
//
// Generate makes the band's instance and runs attempts until one ends:
//   PlaceArea        starts an attempt: takes the roll-back point, opens parent column
//                    headers, resets the attempt's state (ResetAttempt), adds the top margin.
//   PlacePart        places the parts from the resume part on; MarkSplitPoint and
//                    InsertPageBreak move the resume part and the roll-back point on.
//   CloseArea        stretches, adds the background and the bottom space; the band is placed.
// A part or the close that does not fit throws ZColumnFullException; HandleFullColumn
// restores the roll-back point, forgets the placements it undid and picks the outcome:
//   kRetry   the next column, or (once, when the band may move) a new page, or where it
//            stands with its growing texts split by lines (kSplitTexts), or clipped: again
//   kGiveUp  a band that must stay in place and cannot split: nothing is placed
//   kPass    the caller's roll-back decides (a fit-in-page control, nested column headers)
//   kKeep    too big for any page: what was placed stays, and the log says so
// A growing text that does not fit goes on by lines in the next columns and pages within its
// part (PlaceTextByLines), which then counts as a split point.
// What survives a retry: the instance, the resume part and its roll-back point, whether the
// band may split or move on, and the positions of groups that printed nothing. Everything
// else an attempt works with is in `Attempt`, which ResetAttempt starts afresh.
#include "engine/AreaGenerator.h"

#include <algorithm>
#include <limits>

#include "LT/props/PropertyKeys.h"
#include "controls/Control.h"
#include "controls/ControlKinds.h"
#include "controls/ExpressionControl.h"
#include "controls/GapMeasures.h"
#include "controls/LineSplitting.h"
#include "controls/TextBase.h"
#include "engine/AreaRecord.h"
#include "engine/NestedControl.h"
#include "engine/DataLayout.h"
#include "engine/GenerateArea.h"
#include "engine/LayoutMarks.h"
#include "engine/RecordGeneration.h"
#include "engine/Report.h"
#include "engine/ReportGeometry.h"
#include "platform/shared/Saturating.h"

namespace {

bool IsShapeKind(int32_t kind) {
  return kind == kKindCircle || kind == kKindLine || kind == kKindRect || kind == kKindShape;
}

bool IsDataBand(int32_t kind) {
  return kind == kKindGroupFooter || kind == kKindGroupHeader || kind == kKindReportBody;
}

// Whether the report or one around it is generating a band of the kind.
bool IsGenerating(const ZReport& report, int32_t kind) {
  for (const ZReport* r = &report; r; r = r->get_Parent()) {
    for (const ZAreaRecord* band : r->gen.openBands) {
      if (band->Kind() == kind) return true;
    }
  }
  return false;
}

bool FitsInPage(const ZControl& control) {
  const LT::LSceneProperty* fit = control.FindProperty(LT::key::fit_in_page);
  return fit && fit->GetBool();
}

// The root's fit-in-page control for the time of one nested generation, when it has none.
class FitInPageScope {
 public:
  FitInPageScope(ZRootGenerationState& root, ZControl& control, bool fit) : mRoot(root), mControl(&control) {
    if (fit && !root.fitInPageControl) root.fitInPageControl = mControl;
  }
  ~FitInPageScope() {
    if (mRoot.fitInPageControl == mControl) mRoot.fitInPageControl = nullptr;
  }
  FitInPageScope(const FitInPageScope&) = delete;
  FitInPageScope& operator=(const FitInPageScope&) = delete;

 private:
  ZRootGenerationState& mRoot;
  ZControl* mControl;
};

}  // namespace

ZAreaGenerator::ZAreaGenerator(I_ZDataLayout& layout, ZAreaRecord& band, uint32_t flags)
    : mLayout(layout),
      mBand(band),
      mReport(*band.report),
      mRoot(*band.report->get_Root()),
      mStripKind(band.Kind()),
      mFlags(flags & kPlaceClipped ? flags | kPlaceWithoutChecks : flags),
      mSplittable(band.canSplit),
      mMayMove(mRoot.RootGen().currentPage && mRoot.RootGen().currentPage->body.hasContent) {}

ZAreaGenerator::~ZAreaGenerator() {
  if (!mPushed) return;
  std::vector<ZAreaRecord*>& open = mReport.gen.openBands;
  const auto found = std::find(open.rbegin(), open.rend(), &mBand);
  if (found != open.rend()) open.erase(std::next(found).base());
}

ZReportPage& ZAreaGenerator::CurrentPage() const { return *mRoot.RootGen().currentPage; }

ZControlInstance& ZAreaGenerator::InstanceOf(const ZAreaPart& part) const { return *mInstance->instances[part.index]; }

std::wstring ZAreaGenerator::StripText() const {
  return GetControlTypeDisplayName(mStripKind) + L" '" + mBand.strip->GetProperty(LT::key::name).GetString() + L"'";
}

ZAreaInstanceRef ZAreaGenerator::Generate() {
  const ZAreaInstanceRef previous = mBand.lastInstance;
  if (!mRoot.RootGen().currentPage) return nullptr;
  mBand.strip->RunPrePlace(nullptr);
  mInstance = mBand.MakeAreaInstance();
  {
    const ZReportPage& page = CurrentPage();
    mInstance->startY = fbl::SaturateToInt32(int64_t{page.marginTop} + page.body.usedHeight + mBand.marginTop);
    mInstance->firstItem = page.Items().size();
  }
  if (!mBand.AreaPrints(*mInstance)) return nullptr;
  if (mStripKind == kKindReportFooter) mReport.gen.reportFooterPrinted = true;
  CheckNewPageFlags();
  mBand.lastInstance = mInstance;
  mReport.gen.openBands.push_back(&mBand);
  mPushed = true;
  for (;;) {
    try {
      PlaceArea();
      for (mCurrentPart = mResumePart; mCurrentPart < mBand.parts.size(); ++mCurrentPart) {
        if (mBand.parts[mCurrentPart].control) PlacePart(mBand.parts[mCurrentPart]);
      }
      CloseArea();
      mLayout.FinishArea(*mInstance);
      return mInstance;
    } catch (const ZColumnFullException& e) {
      switch (HandleFullColumn(e, previous)) {
        case Outcome::kRetry: continue;
        case Outcome::kGiveUp: return nullptr;
        case Outcome::kKeep: return mInstance;
        case Outcome::kPass: throw;
      }
    }
  }
}

void ZAreaGenerator::PlaceArea() {
  mBand.lastInstance = mInstance;
  mSnapshot = TakeSnapshot(mReport);
  ZReportPage* before = mRoot.RootGen().currentPage.get();
  if (!before) throw ZColumnFullException(0, L"internal error");
  if (mStripKind == kKindReportFooter) {
    if (!mReport.settings.pageFooterOnFooterPages) before->RemovePageFooter(mReport);
    if (!mReport.settings.pageHeaderOnFooterPages) before->RemovePageHeader(mReport);
    mReport.gen.reportFooterPrinted = true;
  }
  if (mStripKind == kKindReportBody && !mReport.gen.summariesStarted) EvaluateControlValue(mReport);
  const int32_t y0 = before->NextY();
  if (!mLayout.PlaceColumnHeaders(mBand, mFlags) && !(mFlags & kPlaceWithoutChecks)) {
    throw ZColumnFullException(y0, L"parent column headers before " + mBand.GetAreaName());
  }
  ZReportPage& page = CurrentPage();  // the headers may have opened another page
  ResetAttempt(page);
  page.body.usedHeight = std::max(0, fbl::SaturateToInt32(int64_t{page.body.usedHeight} + mBand.marginTop));
  if (!(mFlags & kPlaceWithoutChecks) && mLayout.GetFreeHeight(page) < 0) {
    throw ZColumnFullException(y0, L"top margin of " + mBand.GetAreaName());
  }
  NoteBandStart(mReport, mBand);
  mInstance->firstItem = page.Items().size();
  mAttempt.start = page.GetPagePosition();
  page.MarkContent(mBand);
}

void ZAreaGenerator::ResetAttempt(const ZReportPage& page) {
  mAttempt = Attempt();
  mAttempt.start = page.GetPagePosition();
  mAttempt.pageIndex = page.index;
}

bool ZAreaGenerator::MoveToPage(int32_t pageIndex, int32_t usedHeight) {
  ZRootGenerationState& root = mRoot.RootGen();
  ZPageRef page;
  if (root.currentPage && root.currentPage->index == pageIndex) {
    page = root.currentPage;
  } else if (pageIndex >= 0) {
    // Pages are listed in index order; the index is looked up, not searched for, when it fits.
    const size_t at = static_cast<size_t>(pageIndex);
    if (at < root.pages.size() && root.pages[at]->index == pageIndex) {
      page = root.pages[at];
    } else {
      const auto found = std::find_if(root.pages.begin(), root.pages.end(),
                                      [pageIndex](const ZPageRef& p) { return p->index == pageIndex; });
      if (found != root.pages.end()) page = *found;
    }
  }
  if (!page) return false;
  root.currentPage = page;
  page->body.usedHeight = std::max(0, usedHeight);
  return true;
}

void ZAreaGenerator::PlacePart(ZAreaPart& part) {
  ZControl& control = *part.control;
  ZControlInstance& instance = InstanceOf(part);
  const ZPagePosition before = CurrentPage().GetPagePosition();
  const int group = control.get_Group();
  if (!control.EvaluatePrint(&instance, 0)) {
    if (group >= 0 && !mGroupPositions.contains(group)) mGroupPositions[group] = ComputePartPosition(part, before);
    RemoveEmptyLine(part);
    return;
  }
  if (!mBand.autoSize) {
    const int32_t below = mBand.SpaceBelow(part.index);
    mAttempt.leastSpaceBelow = mAttempt.leastSpaceBelow < 0 ? below : std::min(mAttempt.leastSpaceBelow, below);
  } else if (mAttempt.baseOffset == -1 && !part.anchors.empty()) {
    mAttempt.baseOffset = part.anchors.front().offset;
  }
  const ZPagePosition position = ComputePartPosition(part, before);
  // A position in an earlier column (a band split into the next one) does not pull the
  // column back up to where the earlier column stood.
  const ZPagePosition here = CurrentPage().GetPagePosition();
  const bool laterPage = position.pageIndex > mAttempt.pageIndex;
  if (laterPage || (position.pageIndex == mAttempt.pageIndex && position.columns >= here.columns)) {
    MoveToPage(position.pageIndex, position.y);
  }
  part.start = CurrentPage().GetPagePosition();
  switch (part.kind) {
    case ZAreaPart::kControl:
      PlaceControl(control, instance);
      break;
    case ZAreaPart::kPageBreak:
      InsertPageBreak();
      break;
    case ZAreaPart::kSubReport:
    case ZAreaPart::kTable:
      if (!PlaceNested(part, instance, position, before)) return;
      break;
    case ZAreaPart::kIndependentSubReport:
      // Pages of its own cannot start from a band that must stay where it is (a page
      // header or footer, a header kept with its body), any more than a page break can.
      if (mFlags & kStayInPlace) {
        mReport.LogError(L"Unable to start an independent sub-report from this area: " + StripText());
        instance.print = false;
        break;
      }
      if (!InsertNested(part) && !control.get_PrintIfEmpty()) instance.print = false;
      StartNewPage();
      break;
    default:
      break;
  }
  MarkSplitPoint(part);
  if (group >= 0) mAttempt.placedGroups.insert(group);
  ZPagePosition reached = Later(CurrentPage().GetPagePosition(), before);
  MoveToPage(reached.pageIndex, reached.y);
  if (control.get_PositionType() != kBottomAligned) {
    reached.y = fbl::SaturateToInt32(int64_t{reached.y} + mBand.SpaceBelow(part.index));
    mAttempt.end = Later(mAttempt.end, reached);
  }
}

void ZAreaGenerator::PlaceControl(ZControl& control, ZControlInstance& instance) {
  try {
    mLayout.PlaceControl(CurrentPage(), mBand, control, instance, mFlags);
  } catch (const ZColumnFullException&) {
    if (!MaySplitText(control, instance)) throw;
    PlaceTextByLines(control, dynamic_cast<I_SplitsByLines&>(control), instance);
  }
}

// A text splits in a band that may split, or once the band has been found too tall for a
// page; never in bands that belong to the page (their place is fixed) or under a control that
// must fit in one page.
bool ZAreaGenerator::MaySplitText(ZControl& control, ZControlInstance& instance) {
  if ((mFlags & kPlaceWithoutChecks) || !(mSplittable || (mFlags & kSplitTexts))) return false;
  if (mRoot.settings.ignorePagination || mRoot.RootGen().fitInPageControl) return false;
  for (const int32_t kind : {kKindPageHeader, kKindPageFooter, kKindLastPageFooter, kKindColumnHeader, kKindColumnFooter}) {
    if (IsGenerating(mReport, kind)) return false;
  }
  auto* text = dynamic_cast<I_SplitsByLines*>(&control);
  return text && text->SplitsByLines(&instance);
}

// The lines that fit stay where the page stands, the rest goes on in the next column or page,
// as many times as it takes; the band's instance shows the first part, a copy of it each
// further one. A fresh page that does not hold even one line takes the rest whole, clipped
// where it ends (a new row low on a page is no fresh start). The text is then a split point, like a page break: what came
// before it is not placed again. Should moving on fail, the parts placed elsewhere come off
// again with the roll-back.
void ZAreaGenerator::PlaceTextByLines(ZControl& control, I_SplitsByLines& text, ZControlInstance& first) {
  ZInstanceRef part(&first);
  std::vector<std::pair<ZPageRef, ZInstanceRef>> further;
  try {
    for (bool freshPage = false;; freshPage = MoveOn()) {
      ZReportPage& page = CurrentPage();
      const size_t fit = text.LinesFitting(part.get(), mLayout.GetFreeHeight(page));
      if (fit == 0 && freshPage) {
        mReport.LogError(L"Area " + StripText() + L": " + control.GetQualifiedName() +
                         L" has a line too tall for a page: the rest of its text is drawn clipped");
        mLayout.PutControl(page, mBand, *part);
        if (part.get() != &first) further.emplace_back(mRoot.RootGen().currentPage, part);
        break;
      }
      if (fit > 0) {
        const ZInstanceRef rest = CopyControlInstance(*part);
        const bool more = text.SplitLines(part.get(), fit, rest.get());
        mLayout.PutControl(page, mBand, *part);
        if (part.get() != &first) further.emplace_back(mRoot.RootGen().currentPage, part);
        if (!more) break;
        part = rest;
      }
    }
  } catch (...) {
    for (const auto& [page, item] : further) page->TakeOffItem(item);
    throw;
  }
  mTextSplit = true;
  mResumePart = mCurrentPart + 1;
  mMayMove = true;
  mSnapshot = TakeSnapshot(mReport);
}

// A sub-report or table; false when it produced nothing and its row was closed up.
bool ZAreaGenerator::PlaceNested(ZAreaPart& part, ZControlInstance& instance, const ZPagePosition& position,
                                 const ZPagePosition& before) {
  ZControl& control = *part.control;
  ZSnapshotRef trial;
  if (control.get_RemoveEmptyLine() != 0) {
    trial = TakeSnapshot(mReport);
    mRoot.RootGen().somethingPlaced = false;
  }
  if (!InsertNested(part) && !control.get_PrintIfEmpty()) instance.print = false;
  if (trial && !mRoot.RootGen().somethingPlaced) {
    trial->Restore();
    instance.print = false;
    const int group = control.get_Group();
    if (group >= 0 && !mGroupPositions.contains(group)) mGroupPositions[group] = position;
    RemoveEmptyLine(part);
    CurrentPage().body.usedHeight = std::max(0, before.y);
    return false;
  }
  // The designed height counts only where the child ended in the column it started in: in a
  // later column of the same page, the start's y says nothing about the room used there.
  const LT::LSceneProperty* count = control.FindProperty(LT::key::count_control_height);
  const ZPagePosition end = CurrentPage().GetPagePosition();
  if (mReport.settings.formatVersion >= 3 && (!count || count->GetBool()) && end.pageIndex == position.pageIndex &&
      end.columns == position.columns) {
    ZPageBody& body = CurrentPage().body;
    body.usedHeight = std::max({0, body.usedHeight, fbl::SaturateToInt32(int64_t{position.y} + control.get_Size().height)});
  }
  return true;
}

// A sub-report or table generates its child for the current record onto the root's pages.
// A table that went on to another page or column makes the band go on from there, so the
// parts below it stand below its end.
bool ZAreaGenerator::InsertNested(ZAreaPart& part) {
  auto* nested = dynamic_cast<ZControl_Nested*>(part.control);
  if (!nested) return false;
  const ZPagePosition start = CurrentPage().GetPagePosition();
  bool generated = false;
  {
    // Once a fresh page has not held the band (the last resorts), a child that must fit in a
    // page goes on over the pages instead: kept whole, it would be left out with its record.
    bool fit = FitsInPage(*nested);
    if (fit && (mFlags & (kSplitTexts | kPlaceClipped))) {
      fit = false;
      mReport.AddLogMessage(ZReport::kLogWarning, L"Area " + StripText() + L": " + nested->GetQualifiedName() +
                                                      L" does not fit in a page: it goes on over the pages");
    }
    const FitInPageScope scope(mRoot.RootGen(), *nested, fit);
    generated = nested->Generate(mReport.gen.currentRecord);
  }
  ZReportPage& page = CurrentPage();
  const ZPagePosition end = page.GetPagePosition();
  if (part.kind == ZAreaPart::kTable && (end.pageIndex != start.pageIndex || end.columns != start.columns)) {
    mInstance->firstItem = page.Items().size();
    mAttempt.start = end;
    mAttempt.pageIndex = page.index;
    mAttempt.baseOffset = -1;
    const int64_t tableBottom = int64_t{nested->get_Position().y} + nested->get_Size().height;
    mAttempt.start.y = fbl::SaturateToInt32(int64_t{end.y} - tableBottom + mBand.strip->get_Position().y + 16);
  }
  if (page.body.bottomColumnFootersPlaced) {
    throw ZColumnFullException(page.NextY(), L"mBottomSpace aligned column footer(s) after " + nested->GetQualifiedName());
  }
  return generated;
}

ZPagePosition ZAreaGenerator::ComputePartPosition(ZAreaPart& part, const ZPagePosition& before) {
  ZControl& control = *part.control;
  const int type = control.get_PositionType();
  if (type == kBottomAligned) {
    if (mAttempt.end.y == -1) mAttempt.end = before;
    ZPagePosition aligned = mAttempt.end;
    const int64_t y = int64_t{mAttempt.end.y} - control.get_Size().height - mBand.SpaceBelow(part.index);
    aligned.y = fbl::SaturateToInt32(std::max<int64_t>(mAttempt.start.y, y));
    return aligned;
  }
  if (!mRoot.RootGen().currentPage) return {};
  const int group = control.get_Group();
  if (type == kGroupMember && group >= 0 && !mAttempt.placedGroups.contains(group)) {
    const auto known = mGroupPositions.find(group);
    if (known != mGroupPositions.end()) return known->second;
  }
  const bool inPlacedGroup = type == kGroupMember && group >= 0 && mAttempt.placedGroups.contains(group);
  return PositionFromAnchors(part, inPlacedGroup ? group : -1);
}

ZPagePosition ZAreaGenerator::PositionFromAnchors(const ZAreaPart& part, int group) {
  ZPagePosition best;
  bool found = false;
  const ZAreaAnchor* used = nullptr;
  int32_t usedY = 0;
  for (size_t a = part.anchors.size(); a-- > 0;) {
    const ZAreaAnchor& anchor = part.anchors[a];
    if (!anchor.control) continue;
    if (group >= 0 && a != 0 && anchor.control->get_Group() != group) continue;
    const ZControlInstance& on = anchor.controlIndex < 0 ? *mInstance->strip : *mInstance->instances[anchor.controlIndex];
    if (!on.print) continue;
    if (anchor.base) {
      if (found || mAttempt.pageIndex != mAttempt.start.pageIndex) continue;
      ZPagePosition from = mAttempt.start;
      const int64_t base = mAttempt.baseOffset != -1 ? mAttempt.baseOffset : 0;
      from.y = fbl::SaturateToInt32(int64_t{mAttempt.start.y} - base + anchor.offset);
      MarkAnchorLink(part, anchor, from, mAttempt.start.y);
      return from;
    }
    if (anchor.partIndex < 0) continue;
    const ZAreaPart& from = mBand.parts[anchor.partIndex];
    ZPagePosition candidate = anchor.below ? from.end : from.start;
    const int32_t anchorY = candidate.y;
    candidate.y = fbl::SaturateToInt32(int64_t{candidate.y} + anchor.offset);
    if (!found || !best.IsLaterThan(candidate)) {
      used = &anchor;
      usedY = anchorY;
    }
    best = found ? Later(best, candidate) : candidate;
    found = true;
  }
  if (used) MarkAnchorLink(part, *used, best, usedY);
  return best;
}

// The link from the part to the control it was positioned from, on the page both are on.
void ZAreaGenerator::MarkAnchorLink(const ZAreaPart& part, const ZAreaAnchor& anchor, const ZPagePosition& at,
                                    int32_t anchorY) {
  if (!mRoot.showLayout || at.pageIndex != CurrentPage().index) return;
  const int32_t left = ReportLeftOnPage(mReport);
  const int32_t top = CurrentPage().marginTop;
  NoteAnchorLink(mReport, LT::LPoint(fbl::SaturatingAdd(left, part.control->get_Position().x), fbl::SaturatingAdd(top, at.y)),
                 LT::LPoint(fbl::SaturatingAdd(left, anchor.control->get_Position().x), fbl::SaturatingAdd(top, anchorY)));
}

void ZAreaGenerator::InsertPageBreak() {
  if (mRoot.settings.ignorePagination) return;
  if (mFlags & kStayInPlace) {
    const wchar_t* refusal = mStripKind == kKindGroupHeader
                                 ? L"Unable to use page break into group header with 'keep_body_together' flag enabled: "
                                 : L"Unable to use page break with this area: ";
    mReport.LogError(refusal + StripText());
    return;
  }
  StartNewPage();
  mAttempt.leastSpaceBelow = -1;
  mResumePart = mCurrentPart + 1;
  mMayMove = true;
  mSnapshot = TakeSnapshot(mReport);
}

void ZAreaGenerator::MarkSplitPoint(ZAreaPart& part) {
  const ESplitType split = part.control->get_SplitType();
  if (split == kSplitAfter) mSplittable = true;
  if (split == kNoSplitAfter) mSplittable = false;
  if (mSplittable && mResumePart != mCurrentPart + 1) {
    mResumePart = mCurrentPart + 1;
    mMayMove = true;
    mSnapshot = TakeSnapshot(mReport);
  }
  part.end = CurrentPage().GetPagePosition();
  part.end.y -= 1;
}

bool ZAreaGenerator::RowIsEmpty(ZControl& control, bool groupRow) const {
  const int64_t top = control.get_TopEdge();
  const int64_t last = control.get_BottomEdge();
  const int group = control.get_Group();
  for (size_t i = 0; i < mBand.controls.size(); ++i) {
    ZControl& other = *mBand.controls[i];
    if (&other == &control || (groupRow && other.get_Group() != group)) continue;
    const int64_t otherTop = other.get_TopEdge();
    const int64_t otherLast = other.get_BottomEdge();
    if (!(otherLast > top && otherTop < last)) continue;
    if (IsShapeKind(other.get_Type()) && other.get_SizeType() == kStretched) continue;
    const int removable = other.get_RemoveEmptyLine();
    const bool qualifies = groupRow ? removable > 1
                                    : removable != 0 && !(other.get_PositionType() == kGroupMember && removable == 2);
    const bool within = otherTop >= top && otherLast <= last;
    const bool notRight = other.get_Position().x <= control.get_Position().x;
    if (!(qualifies && within && notRight && !mInstance->instances[i]->print)) return false;
  }
  return true;
}

void ZAreaGenerator::LiftParts(int32_t height, int group) {
  for (size_t i = 0; i <= mCurrentPart && i < mBand.parts.size(); ++i) {
    ZAreaPart& part = mBand.parts[i];
    if (group >= 0 && part.control->get_Group() != group) continue;
    part.start.y -= height;
    part.end.y -= height;
  }
}

void ZAreaGenerator::RemoveEmptyLine(ZAreaPart& part) {
  ZControl& control = *part.control;
  const int remove = control.get_RemoveEmptyLine();
  if ((mBand.autoSize && mAttempt.baseOffset == -1) || remove == 0) return;
  std::vector<LT::I_LControl*> controls(mBand.controls.begin(), mBand.controls.end());
  const int group = control.get_Group();
  const bool rowEmpty = RowIsEmpty(control, false);
  if (!(control.get_PositionType() == kGroupMember && remove == 2)) {
    if (rowEmpty) {
      const int32_t height = fbl::SaturateToInt32(int64_t{GetMinGapAbove(controls, &control)} + control.get_Size().height);
      LiftParts(height, -1);
      mAttempt.start.y -= height;
      return;
    }
    if (remove != 2 && remove != 3) return;
  }
  if (group < 0 || !RowIsEmpty(control, true) || (remove == 3 && rowEmpty)) return;
  LiftParts(fbl::SaturateToInt32(int64_t{GetMinGapAboveOverlapping(controls, &control)} + control.get_Size().height), group);
}

bool ZAreaGenerator::InStartColumn() const {
  const ZPagePosition here = CurrentPage().GetPagePosition();
  return here.pageIndex == mAttempt.start.pageIndex && here.columns == mAttempt.start.columns;
}

void ZAreaGenerator::StretchControls() {
  ZReportPage& page = CurrentPage();
  const int32_t grow = mBand.GetChildrenUsedHeight(page) - mBand.GetContentHeight();
  if (grow == 0) return;
  for (size_t i = 0; i < mBand.controls.size(); ++i) {
    ZControl& control = *mBand.controls[i];
    if (control.get_SizeType() != kStretched || (grow < 0 && !IsShapeKind(control.get_Type()))) continue;
    mInstance->instances[i]->height = fbl::SaturateToInt32(int64_t{control.get_Size().height} + grow);
  }
  page.body.usedHeight = std::max(0, mBand.GetChildrenBottom(page) - page.marginTop);
}

void ZAreaGenerator::AddBackground() {
  ZReportPage& page = CurrentPage();
  const LT::LColor& color = mBand.strip->get_BackColor(mInstance->strip.get());
  const int64_t height = int64_t{page.body.usedHeight} - mAttempt.start.y + std::max(0, mAttempt.leastSpaceBelow);
  if (color == GetReportBackColor(mReport) || height <= 0) return;
  ZFillRef fill(new ZFillRecord);
  fill->color = color;
  fill->height = fbl::SaturateToInt32(height);
  fill->y = fbl::SaturateToInt32(int64_t{page.marginTop} + mAttempt.start.y);
  fill->x = fbl::SaturateToInt32(int64_t{GetBodyLeft(mReport)} + mLayout.GetReportsOffset(page, mReport) + mReport.gen.horizontalOrigin);
  fill->width = GetBodyWidth(mReport);
  page.AddFill(fill);
  mInstance->fills.push_back(fill);
}

void ZAreaGenerator::CloseArea() {
  const ZPageRef held = mRoot.RootGen().currentPage;  // the trial of the column footers may drop it
  ZReportPage& page = *held;
  if (!(mFlags & kPlaceWithoutChecks) && !IsGenerating(mReport, kKindColumnFooter) && !mLayout.CheckSpace(page, mBand)) {
    throw ZColumnFullException(page.NextY(), L"column footer(s) after " + mBand.GetAreaName());
  }
  if (!IsGenerating(mReport, kKindColumnHeader)) page.body.columnHeadersPlaced = false;
  const bool startColumn = InStartColumn();
  if (mBand.HasStretchedChild() && startColumn) StretchControls();
  if (mBand.growAll) {
    int32_t tallest = 0;
    for (const ZInstanceRef& instance : mInstance->instances) tallest = std::max(tallest, instance->height);
    for (const ZInstanceRef& instance : mInstance->instances) instance->height = tallest;
  }
  if (IsDataBand(mStripKind)) {
    std::fill(page.body.columnHasContent.begin(), page.body.columnHasContent.end(), true);
  }
  if (startColumn) AddBackground();
  const int32_t y = page.NextY();
  mLayout.AddSpace(page, fbl::SaturateToInt32(int64_t{mBand.marginBottom} + std::max(0, mAttempt.leastSpaceBelow)), LT::GetTransparentColor());
  if (!(mFlags & kPlaceClipped) && mLayout.GetFreeHeight(page) < 0) {
    throw ZColumnFullException(y, L"mBottomSpace margin of " + mBand.GetAreaName());
  }
  NoteSpace(mReport, std::min(mLayout.GetFreeHeight(page), mBand.marginBottom), 32);
}

// The roll-back took the placements from the resume part on off the page and undid what
// placing them did to the report (a summary's restart, a deferred instance): those parts are
// placed again, side effects and all. Texts that depend on the page are worked out anew.
void ZAreaGenerator::ForgetRolledBackPlacements() {
  for (size_t i = mResumePart; i < mBand.parts.size(); ++i) {
    if (!mBand.parts[i].control) continue;
    ZControlInstance& instance = InstanceOf(mBand.parts[i]);
    instance.placed = false;
    if (instance.shownLines) {  // the first part of a split text: measured whole again
      instance.shownLines.reset();
      instance.height = -1;
    }
  }
  auto reset = [](ZControlInstance& instance) {
    auto* expression = dynamic_cast<ZControl_Expression*>(&instance.control());
    if (!expression || expression->IsEvaluatedPerRecord()) return;
    instance.height = -1;
    instance.placed = false;
    instance.rule = nullptr;
    instance.ruleEvaluated = false;
    instance.displayText.reset();
    instance.sourceText.reset();
    instance.wrappedText.reset();
  };
  for (const ZInstanceRef& instance : mInstance->instances) reset(*instance);
  reset(*mInstance->strip);
}

ZAreaGenerator::Outcome ZAreaGenerator::HandleFullColumn(const ZColumnFullException& e, const ZAreaInstanceRef& previous) {
  mSnapshot->Restore();
  NoteSplit(mReport, e.message(), e.y());
  mAttempt.leastSpaceBelow = -1;
  ForgetRolledBackPlacements();
  // A band split by a text goes on from there: giving it up would leave the parts placed.
  if (!mSplittable && !mTextSplit && (mFlags & kStayInPlace)) return Outcome::kGiveUp;
  ZRootGenerationState& root = mRoot.RootGen();
  if (root.currentPage && mLayout.NextColumn(CurrentPage())) {
    const ZReportPage& page = CurrentPage();
    mInstance->startY = fbl::SaturateToInt32(int64_t{mBand.marginTop} + page.marginTop + page.body.usedHeight);
    return Outcome::kRetry;
  }
  if (root.fitInPageControl) {
    const bool own = std::find(mBand.controls.begin(), mBand.controls.end(), root.fitInPageControl) != mBand.controls.end();
    return own ? Outcome::kGiveUp : Outcome::kPass;
  }
  if (root.currentPage && CurrentPage().body.columnHeadersPlaced && root.liveSnapshots.size() > 1) return Outcome::kPass;
  if (root.currentPage && mMayMove) {
    mMayMove = false;
    mBand.lastInstance = previous;
    StartNewPage();
    return Outcome::kRetry;
  }
  // Nothing of a record may vanish. A band too tall for a page lets its growing texts go on
  // over the pages by lines; failing that, it goes whole on a page of its own, clipped where
  // the page ends.
  if (root.currentPage && !(mFlags & (kSplitTexts | kPlaceClipped)) && !(mFlags & kStayInPlace)) {
    mFlags |= kSplitTexts;
    mBand.lastInstance = previous;
    return Outcome::kRetry;
  }
  if (root.currentPage && !(mFlags & kPlaceClipped)) {
    mReport.LogError(L"Area " + StripText() + L" too big to fit in page: drawn clipped on a page of its own");
    mFlags |= kPlaceClipped | kPlaceWithoutChecks;
    mBand.lastInstance = previous;
    if (CurrentPage().body.hasContent) StartNewPage();
    return Outcome::kRetry;
  }
  mReport.LogError(L"Area " + StripText() + L" too big to fit in page");
  mLayout.FinishArea(*mInstance);
  return Outcome::kKeep;
}

void ZAreaGenerator::StartNewPage() {
  mReport.NewPage(true);
  BeginHere();
}

bool ZAreaGenerator::MoveOn() {
  if (mLayout.NextColumn(CurrentPage())) {
    BeginHere();
    return false;
  }
  StartNewPage();
  return true;
}

void ZAreaGenerator::BeginHere() {
  ZReportPage& page = CurrentPage();
  mAttempt.start = page.GetPagePosition();
  mAttempt.pageIndex = page.index;
  mAttempt.baseOffset = -1;
  if (mInstance) {
    mInstance->startY = fbl::SaturateToInt32(int64_t{mBand.marginTop} + page.marginTop + page.body.usedHeight);
    mInstance->firstItem = page.Items().size();
  }
}

// A band that must stay where it is (a group header kept with its body, a page header or
// footer) cannot move to a page of its own: the move is refused in the log and the band is
// placed where it stands. Leaving it out instead made every record under such a group header
// fit nowhere and be dropped.
void ZAreaGenerator::CheckNewPageFlags() {
  if (!mRoot.RootGen().currentPage) return;
  const bool paginated = !mRoot.settings.ignorePagination;
  if (mBand.newPage && CurrentPage().body.hasContent && paginated) {
    if ((mFlags & kStayInPlace) && mStripKind != kKindGroupHeader) {
      mReport.LogError(L"Unable to print this area to a new page, check it properties");
    } else {
      StartNewPage();
    }
  }
  if (CurrentPage().body.hasContent && mBand.onSeparatePage && paginated) {
    if (mFlags & kStayInPlace) {
      mReport.LogError(L"Unable to print this area on separate page, check it properties");
    } else {
      StartNewPage();
    }
  }
}

ZAreaInstanceRef GenerateArea(ZReport& report, ZAreaRecord& band, uint32_t flags) {
  ZAreaGenerator generator(GetDataLayout(report), band, flags);
  return generator.Generate();
}

int32_t GetCurrentAreaType(const ZReport& report) {
  return report.gen.openBands.empty() ? 0 : report.gen.openBands.back()->Kind();
}
