#include "engine/AreaTree.h"

#include <limits>

#include "LT/props/PropertyKeys.h"
#include "controls/ControlCodes.h"
#include "controls/ControlKinds.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "platform/shared/Saturating.h"

namespace {

bool IsAreaKind(int32_t kind) {
  switch (kind) {
    case kKindColumnFooter:
    case kKindColumnHeader:
    case kKindGroupFooter:
    case kKindGroupHeader:
    case kKindPageFooter:
    case kKindPageHeader:
    case kKindReportBody:
    case kKindReportHeader:
    case kKindReportFooter:
    case kKindLastPageFooter:
      return true;
    default:
      return false;
  }
}

// The member of the report data that holds a band of a kind that a report has once.
ZAreaRecord** SingleBandSlot(ZReportData& data, int32_t kind) {
  switch (kind) {
    case kKindColumnFooter: return &data.columnFooter;
    case kKindColumnHeader: return &data.columnHeader;
    case kKindLastPageFooter: return &data.lastPageFooter;
    case kKindReportBody: return &data.reportBody;
    case kKindPageFooter: return &data.pageFooter;
    case kKindPageHeader: return &data.pageHeader;
    case kKindReportFooter: return &data.reportFooter;
    case kKindReportHeader: return &data.reportHeader;
    default: return nullptr;
  }
}

// False when the report already has a band of this kind and can have only one.
bool FileBand(ZReportData& data, ZAreaRecord& area, int32_t kind) {
  if (kind == kKindGroupFooter) {
    data.groupFooters.push_back(&area);
  } else if (kind == kKindGroupHeader) {
    data.groupHeaders.push_back(&area);
  } else {
    ZAreaRecord** slot = SingleBandSlot(data, kind);
    if (*slot) return false;
    *slot = &area;
  }
  return true;
}

// The space between a band's strip and the next strip (or the report's end): the band's
// content in the design.
int32_t GapBelow(ZControl& strip, int32_t nextTop) {
  return fbl::SaturatingAdd(nextTop, -(int64_t{strip.get_Position().y} + strip.get_Size().height));
}

bool BandFlag(ZAreaRecord* band, std::wstring_view name, bool withoutBand) {
  if (!band) return withoutBand;
  const LT::LSceneProperty* flag = band->strip->FindProperty(name);
  return flag ? flag->GetBool() : true;
}

// The bands in control order, up to a second strip of a kind that a report has once; gives
// how many controls the walk took (all of them unless it stopped).
size_t MakeBands(ZReport& report) {
  ZReportData& data = *report.data;
  ZAreaRecord* previous = nullptr;
  for (size_t i = 0; i < data.controls.size(); ++i) {
    ZControl& control = *data.controls[i];
    const int32_t kind = control.get_Type();
    if (!IsAreaKind(kind)) continue;
    data.areas.push_back(std::make_unique<ZAreaRecord>(report, control));
    if (!FileBand(data, *data.areas.back(), kind)) {
      data.areas.pop_back();
      // A second strip of one kind: the rest of the definition belongs to no band.
      if (report.IsLogging()) report.LogError(L"Unsupported area type or mailformer report!");
      return i;
    }
    if (previous) previous->designedGap = GapBelow(*previous->strip, control.get_Position().y);
    previous = data.areas.back().get();
  }
  if (previous && data.reportBand) previous->designedGap = GapBelow(*previous->strip, data.reportBand->get_Size().height);
  return data.controls.size();
}

// The band whose strip is the last one at or above the designed top, among the bands made.
ZAreaRecord* BandAtDesignedTop(ZReportData& data, int32_t top) {
  ZAreaRecord* band = nullptr;
  for (const std::unique_ptr<ZAreaRecord>& area : data.areas) {
    if (area->strip->get_Position().y > top) break;
    band = area.get();
  }
  return band;
}

bool IsPageFooter(const ZAreaRecord& band) {
  return band.Kind() == kKindPageFooter || band.Kind() == kKindLastPageFooter;
}

}  // namespace

// Controls follow the strips in the sorted order, which goes by the rotated box. A rotated
// control whose box starts above (or below) the place it is designed at would so land in a
// neighbouring band, or before the first one and in none; it stays with the band of its
// designed top instead, in the sorted order among that band's controls.
void BuildAreaTree(ZReport& report) {
  ZReportData& data = *report.data;
  const size_t walked = MakeBands(report);
  // Past a stopping strip nothing belongs to a band; a rotated control designed there neither.
  const int32_t stopTop = walked < data.controls.size() ? data.controls[walked]->get_Position().y
                                                        : std::numeric_limits<int32_t>::max();
  ZAreaRecord* current = nullptr;
  size_t nextBand = 0;
  for (size_t i = 0; i < walked; ++i) {
    ZControl& control = *data.controls[i];
    if (IsAreaKind(control.get_Type())) {
      current = data.areas[nextBand++].get();
      continue;
    }
    const int32_t top = control.get_Position().y;
    ZAreaRecord* band = current;
    if (control.get_BoundingRect().y != top) band = top < stopTop ? BandAtDesignedTop(data, top) : nullptr;
    if (!band) {
      // Without any band nothing is drawn at all; past a stopping strip the stop is logged.
      if (!data.areas.empty() && top < stopTop) {
        report.LogError(control.GetQualifiedName() + L" lies above the first band and is not drawn");
      }
      continue;
    }
    if (IsPageFooter(*band) && control.GetIntProperty(LT::key::evaluation_time, -1) != kEvaluateAfterAllPages) {
      control.SetProperty(std::wstring(LT::key::evaluation_time), LT::LSceneProperty(kEvaluateAtPageEnd));
    }
    band->controls.push_back(&control);
    control.SetArea(band);
  }
}

void ReadBandFlags(ZReport& report) {
  ZReportData& data = *report.data;
  ZReportSettings& settings = report.settings;
  settings.pageFooterOnTitlePage = BandFlag(data.pageFooter, LT::key::print_on_title_page, true);
  settings.pageFooterOnFooterPages = BandFlag(data.pageFooter, LT::key::print_on_footer_pages, true);
  settings.pageHeaderOnTitlePage = BandFlag(data.pageHeader, LT::key::print_on_title_page, false);
  settings.pageHeaderOnFooterPages = BandFlag(data.pageHeader, LT::key::print_on_footer_pages, false);
}
