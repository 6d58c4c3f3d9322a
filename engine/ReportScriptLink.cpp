/*
 * Lets scripts look up and change a report's parameters, sort fields, watermark and column
 * position. The script runtime and the watermark come from the root report, so nested reports
 * share them, while parameters and sort fields belong to the report that is asked. Page questions
 * are answered from the body of a generated page, and setters store their values and leave dirty
 * flags behind.
 */
#include <algorithm>

#include "controls/ControlInstance.h"
#include "engine/AreaRecord.h"
#include "engine/DataLayout.h"
#include "engine/GroupFields.h"
#include "engine/Report.h"
#include "engine/ReportData.h"
#include "engine/ReportPage.h"

// What the report's script object model asks of the report (I_ScriptReport).

ZReportScripts& ZReport::Scripts() {
  if (!mScripts) {
    // A nested report's scripts run in its top report's context.
    std::shared_ptr<ZScriptRuntime> runtime = mRoot == this ? ZReportScripts::NewRuntime() : mRoot->Scripts().runtime();
    mScripts = std::make_unique<ZReportScripts>(*this, std::move(runtime));
  }
  return *mScripts;
}

int32_t ZReport::get_ColumnCount() { return std::max<int32_t>(settings.columnCount, 1); }

namespace {

// The page scripts read: the current one, else the first generated.
const ZReportPage* ScriptPage(const ZRootGenerationState& root) {
  if (root.currentPage) return root.currentPage.get();
  return root.pages.empty() ? nullptr : root.pages.front().get();
}

// 1-based column of a nesting level of the page; the innermost open level by default.
int32_t ColumnOnPage(const ZReportPage& page, int32_t level) {
  // Level -1 with three open reports reads level 2; with none open it reads level 0. A stored
  // index of 0 gives column 1.
  const size_t open = page.body.nestedReports.size();
  const size_t at = level >= 0 ? static_cast<size_t>(level) : (open ? open - 1 : 0);
  return static_cast<int32_t>(page.ColumnIndex(at)) + 1;
}

}  // namespace

// Without a current page the answer is 1, with no fallback to the first generated page.
int32_t ZReport::get_ColumnNumber() {
  const ZReportPage* page = RootGen().currentPage.get();
  return page ? ColumnOnPage(*page, gen.nestingLevel) : 1;
}

std::optional<ZScriptParameter> ZReport::FindParameter(const std::wstring& name) {
  const auto found = query.parameters.find(name);
  if (found == query.parameters.end()) return std::nullopt;
  return ZScriptParameter{found->second.kind, found->second.value};
}

// SetParameter ignores an empty name and can refuse a new value while records are being read, so
// the old value may remain.
void ZReport::StoreParameter(const std::wstring& name, const std::wstring& text, uint32_t kind) {
  SetParameter(fbl::String(name), fbl::String(text), kind);
}

std::vector<ZControl*> ZReport::get_ScriptControls() {
  std::vector<ZControl*> controls;
  if (!data) return controls;
  if (data->reportBand) controls.push_back(data->reportBand.get());
  for (const std::unique_ptr<ZControl>& control : data->controls) controls.push_back(control.get());
  return controls;
}

// The strip is tried first, then the first matching instance of the band's last placement. The
// result carries an added reference that the caller has to release; null means nothing was placed.
ZControlInstance* ZReport::FindCurrentInstance(ZControl& control) {
  ZAreaRecord* band = control.get_Area();
  if (!band || !band->lastInstance) return nullptr;
  const fbl::smart_ptr<ZAreaInstance> instance = band->lastInstance;
  ZControlInstance* found = nullptr;
  if (instance->strip && &instance->strip->control() == &control) found = instance->strip.get();
  for (const ZInstanceRef& p : instance->instances) {
    if (!found && p && &p->control() == &control) found = p.get();
  }
  if (found) found->AddRef();
  return found;
}

// The exchange sets the flag and hands back its old value, so once it is set every further call
// gets false.
bool ZReport::TakeExpressionWarning() { return !std::exchange(mExpressionWarned, true); }

ZReport::SortFields ZReport::get_SortFields() {
  SortFields fields;
  for (const ZSortField& field : query.sortFields) fields.emplace_back(field.name, field.ascending);
  return fields;
}

void ZReport::put_SortFields(const SortFields& fields) {
  query.sortFields.clear();
  for (const auto& [name, ascending] : fields) query.sortFields.push_back({name, ascending});
  // Runs after the list is replaced, so that it sees the new fields.
  RebuildOrderBy(*this);
  query.dirty = true;
  dirty = true;
}

ZScriptWatermark ZReport::get_Watermark() {
  const ZWatermark& w = get_Root()->watermark;
  return {w.color, w.enabled, w.multiply, w.opacity, w.over, w.rotate, w.text};
}

void ZReport::put_Watermark(const ZScriptWatermark& changed) {
  // Picture, type, placement and font are not part of the script's copy and keep their values.
  ZWatermark& w = get_Root()->watermark;
  w.color = changed.color;
  w.enabled = changed.enabled;
  w.multiply = changed.multiply;
  w.opacity = changed.opacity;
  w.over = changed.over;
  w.rotate = changed.rotate;
  w.text = changed.text;
}

ZScriptPageState ZReport::get_PageState() {
  ZScriptPageState state;
  const ZReportPage* page = ScriptPage(RootGen());
  if (!page) return state;
  state.hasPage = true;
  state.columnEmpty = page->body.usedHeight == 0;
  // An unused second column has height 0 but a nonzero index: the column is empty, the page is
  // not.
  state.pageEmpty = state.columnEmpty && page->body.columnIndices == 0;
  state.columnIndex = ColumnOnPage(*page, -1);
  return state;
}

bool ZReport::NewColumn() {
  ZReportPage* page = RootGen().currentPage.get();
  if (!page) return false;
  const std::vector<ZReport*>& open = page->body.nestedReports;
  if (open.empty()) return false;
  const size_t last = open.size() - 1;
  // A column still without content counts as new already, so repeated calls do not skip columns.
  if (last >= page->body.columnHasContent.size() || !page->body.columnHasContent[last]) return true;
  return GetDataLayout(*open[last]).NextColumn(*page);
}
