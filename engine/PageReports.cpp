/*
 * Builds one report for each node under /Pages of a loaded definition and hands them to the owning
 * report. Each one is made over the owner's data source or cursor, linked to its owner, given the
 * label settings where the owner is a label report, and named. Its log text then moves to the
 * owner, and the owner takes its data source link back before the next one is made.
 */
#include "engine/PageReports.h"

#include <memory>

#include "LT/props/PropertyKeys.h"
#include "engine/Report.h"
#include "engine/ReportData.h"

namespace {

// A page report over the owner's data source, or, for an owner made from a cursor, over
// that cursor: a page report never gets a null data source.
std::unique_ptr<ZReport> MakePageReport(ZReport& owner, std::wstring&& definition) {
  const ZQueryState& query = owner.query;
  ZReport::Project* project = owner.get_Project();
  if (!query.dataSource) return std::make_unique<ZReport>(project, query.cursor, std::move(definition), nullptr);
  // A label report's pages also get the owner's main query and binds; other page reports receive
  // neither here.
  if (owner.settings.labelReport) {
    return std::make_unique<ZReport>(project, query.dataSource, query.mainQuery, query.location, query.lockType,
                                     query.direction, query.binds, std::move(definition));
  }
  return std::make_unique<ZReport>(project, query.dataSource, query.location, query.lockType, query.direction,
                                   nullptr, std::move(definition));
}

// A label report's pages share its paper, margins and limits.
void CopyLabelSettings(const ZReport& owner, ZReport& page) {
  // These values are set after construction and so replace whatever the page's own definition gave
  // for them.
  page.query.parameterText = owner.query.parameterText;
  page.pageSetup.paperHeight = owner.pageSetup.paperHeight;
  page.pageSetup.paperWidth = owner.pageSetup.paperWidth;
  page.pageSetup.PreviewFromZoom();
  page.settings.maxPages = owner.settings.maxPages;
  page.settings.maxRecords = owner.settings.maxRecords;
  page.settings.columnSpacing = owner.settings.columnSpacing;
  page.pageSetup.leftMargin = owner.pageSetup.leftMargin;
  page.pageSetup.topMargin = owner.pageSetup.topMargin;
  page.pageSetup.rightMargin = owner.pageSetup.rightMargin;
  page.pageSetup.bottomMargin = owner.pageSetup.bottomMargin;
  page.SetOrientation(static_cast<uint32_t>(owner.pageSetup.orientation));
}

}  // namespace

void LoadPageReports(ZReport& report, LT::LContainer& tree) {
  // The current path is state of the tree itself. It is put back to the root after each use, so
  // the returns below leave it there.
  tree.SetCurrentPath(L"/Pages");
  const std::vector<std::wstring> names = tree.GetNodeNames(true);
  tree.SetCurrentPath(L"/");
  if (names.empty()) return;
  // Checked once before the loop: MakePageReport falls back to the cursor when there is no data
  // source, so one of the two must exist.
  if (!report.query.dataSource && !report.query.cursor) {
    report.LogError(L"Page reports need data: the report has neither a data source nor a cursor");
    return;
  }
  const std::wstring& name = report.get_Name();
  const std::wstring prefix = name.empty() ? std::wstring() : name + L": ";
  for (const std::wstring& pageName : names) {
    tree.SetCurrentPath(L"/Pages/" + pageName);
    std::wstring definition;
    static_cast<void>(tree.GetXml(definition));  // a loaded tree always writes back whole
    tree.SetCurrentPath(L"/");
    std::unique_ptr<ZReport> page = MakePageReport(report, std::move(definition));
    // The page report refers to its owner, while the owner holds it through the unique pointer
    // stored at the end of the loop.
    page->SetMultiPageOwner(&report);
    if (report.settings.labelReport) CopyLabelSettings(report, *page);
    if (page->HasReportBand()) {
      const LT::LSceneProperty* title = page->BandProperty(LT::key::caret_pageName);
      // An owner named Sales and a page titled Summary give "Sales: Summary". An owner without a
      // name adds no prefix, and a page without a title gets the prefix alone.
      page->data->reportBand->SetProperty(std::wstring(LT::key::name),
                                          LT::LSceneProperty(prefix + (title ? title->GetString() : L"")));
    }
    report.AppendLogText(page->TakeLogText());
    report.RelinkDataSource();  // the page report's construction took the link over
    report.data->pageReports.push_back(std::move(page));
  }
}
