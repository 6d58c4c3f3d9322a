#include "engine/AreaTree.h"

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

}  // namespace

void BuildAreaTree(ZReport& report) {
  ZReportData& data = *report.data;
  ZAreaRecord* current = nullptr;
  bool inFooter = false;
  for (const std::unique_ptr<ZControl>& control : data.controls) {
    const int32_t kind = control->get_Type();
    if (IsAreaKind(kind)) {
      inFooter = kind == kKindPageFooter || kind == kKindLastPageFooter;
      data.areas.push_back(std::make_unique<ZAreaRecord>(report, *control));
      if (!FileBand(data, *data.areas.back(), kind)) {
        data.areas.pop_back();
        // A second strip of one kind: the rest of the definition belongs to no band.
        if (report.IsLogging()) report.LogError(L"Unsupported area type or mailformer report!");
        return;
      }
      if (current) current->designedGap = GapBelow(*current->strip, control->get_Position().y);
      current = data.areas.back().get();
      continue;
    }
    if (inFooter && control->GetIntProperty(LT::key::evaluation_time, -1) != kEvaluateAfterAllPages) {
      control->SetProperty(std::wstring(LT::key::evaluation_time), LT::LSceneProperty(kEvaluateAtPageEnd));
    }
    if (current) {
      current->controls.push_back(control.get());
      control->SetArea(current);
    }
  }
  if (current && data.reportBand) current->designedGap = GapBelow(*current->strip, data.reportBand->get_Size().height);
}

void ReadBandFlags(ZReport& report) {
  ZReportData& data = *report.data;
  ZReportSettings& settings = report.settings;
  settings.pageFooterOnTitlePage = BandFlag(data.pageFooter, LT::key::print_on_title_page, true);
  settings.pageFooterOnFooterPages = BandFlag(data.pageFooter, LT::key::print_on_footer_pages, true);
  settings.pageHeaderOnTitlePage = BandFlag(data.pageHeader, LT::key::print_on_title_page, false);
  settings.pageHeaderOnFooterPages = BandFlag(data.pageHeader, LT::key::print_on_footer_pages, false);
}
