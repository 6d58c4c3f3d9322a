#include "engine/DefinitionLoader.h"

#include <cmath>

#include "LT/tree/LContainer.h"
#include "engine/AreaRecord.h"
#include "engine/AreaTree.h"
#include "engine/ControlFactory.h"
#include "engine/GroupFields.h"
#include "engine/MainQuery.h"
#include "engine/PageReports.h"
#include "engine/Report.h"
#include "engine/ReportFonts.h"
#include "engine/ReportParameters.h"
#include "engine/SettingsLoader.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ErrorCodes.h"

namespace {


constexpr int32_t kNewestFormat = 4;

// The definition as a tree; a fault stops the load, since a report cut short at it would
// print as if nothing were missing.
void ParseDefinition(const std::wstring& definition, LT::LContainer& tree) {
  const LT::XmlLoadResult result = tree.LoadXml(definition);
  if (result) return;
  throw fbl::xReportError(fbl::kErrorMalformedDefinition,
                          fbl::String(L"The report definition is malformed: " + result.Describe()));
}

ZColumnNames CursorColumns(const ZReport& report) {
  ZColumnNames names;
  if (const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor = report.query.cursor) {
    for (uint32_t i = 0; i < cursor->get_ColumnCount(); ++i) names.push_back(cursor->get_ColumnName(i));
  }
  return names;
}

// Keeps the first text seen for each report ID; the root's map serves every nested report.
void ReadSubReportDefinitions(ZReport& report, LT::LContainer& tree) {
  auto& definitions = report.get_Root()->subReportDefinitions;
  tree.SetCurrentPath(L"/SubReports");
  for (const std::wstring* key : tree.GetValueKeys()) {
    const std::wstring id = LT::LContainer::GetNameFromPath(*key);
    if (!definitions.contains(id)) definitions.emplace(id, tree.TakeString(*key));
  }
  tree.SetCurrentPath(L"/");
}

// A scale of 0 or less, or one that is no number, makes every length of the page 0 or turns
// it over: the default is used, and said.
double ReadScale(ZReport& report, const LT::LContainer& tree, const std::wstring& key) {
  constexpr double kDefaultScale = 4.0;
  const double scale = tree.GetDouble(key, kDefaultScale);
  if (std::isfinite(scale) && scale > 0) return scale;
  report.AddLogMessage(ZReport::kLogWarning, L"\"" + key + L"\" of \"" + tree.GetString(key) +
                                                 L"\" is no scale: 4 units to the millimetre are used");
  return kDefaultScale;
}

void ReadFormat(ZReport& report, const LT::LContainer& tree) {
  report.settings.formatVersion = tree.GetInt(L"/api", 0);
  report.pageSetup.scaleX = ReadScale(report, tree, L"/PMX");
  report.pageSetup.scaleY = ReadScale(report, tree, L"/PMY");
  if (report.settings.formatVersion > kNewestFormat) {
    report.AddLogMessage(ZReport::kLogWarning, L"This report created in a newer version of Zorvane Studio.");
  }
}

// A report made over a cursor learns its sorted and computed query at once.
bool NeedsQueryAtLoad(const ZReport& report) {
  const ZQueryState& query = report.query;
  return report.get_Root() == &report && query.cursor && (!query.computedColumns.empty() || !query.orderBy.empty());
}

// The steps that touch no kernel object run with the engine lock released.
void BuildBands(ZReport& report) {
  StGlobalEngineUnlock unlock;
  BuildAreaTree(report);
  BindGroupFields(report);
  ComputeBandExtents(report);
  LoadReportFonts(report);
  ReadBandFlags(report);
}

}  // namespace

void LoadFromContainer(ZReport& report, std::wstring&& definition) {
  report.dirty = true;
  LT::LContainer tree;
  ParseDefinition(definition, tree);
  if (const std::wstring& id = tree.GetString(L"/ReportID"); !id.empty()) {
    report.subReportDefinitions.try_emplace(id, std::move(definition));
  }
  const ZColumnNames columns = CursorColumns(report);
  ReadSubReportDefinitions(report, tree);
  ReadFormat(report, tree);
  LoadControls(report, tree, columns);
  GenerateXmpMetadata(report);
  ReadReportSettings(report);
  ReadGroupFields(report);
  ReadSortFields(report);
  ReadParameterDeclarations(report);
  LoadPageReports(report, tree);
  if (NeedsQueryAtLoad(report)) BuildMainQuery(report, nullptr, nullptr);
  BuildBands(report);
}
