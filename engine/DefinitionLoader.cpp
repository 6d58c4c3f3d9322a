#include "engine/DefinitionLoader.h"

#include "LT/tree/LContainer.h"
#include "engine/Report.h"
#include "platform/shared/Exceptions.h"

namespace {

constexpr uint32_t kErrorMalformedDefinition = 611591;

constexpr int32_t kNewestFormat = 4;

// The definition as a tree; a fault stops the load, since a report cut short at it would
// print as if nothing were missing.
void ParseDefinition(const std::wstring& definition, LT::LContainer& tree) {
  const LT::XmlLoadResult result = tree.LoadXml(definition);
  if (result) return;
  throw fbl::xReportError(kErrorMalformedDefinition,
                          fbl::String(L"The report definition is malformed: " + result.Describe()));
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

void ReadFormat(ZReport& report, const LT::LContainer& tree) {
  report.settings.formatVersion = tree.GetInt(L"/api", 0);
  report.pageSetup.scaleX = tree.GetDouble(L"/PMX", 4.0);
  report.pageSetup.scaleY = tree.GetDouble(L"/PMY", 4.0);
  if (report.settings.formatVersion > kNewestFormat) {
    report.AddLogMessage(ZReport::kLogWarning, L"This report created in a newer version of Zorvane Studio.");
  }
}

}  // namespace

void LoadFromContainer(ZReport& report, std::wstring&& definition) {
  report.dirty = true;
  LT::LContainer tree;
  ParseDefinition(definition, tree);
  if (const std::wstring& id = tree.GetString(L"/ReportID"); !id.empty()) {
    report.subReportDefinitions.try_emplace(id, std::move(definition));
  }
  ReadSubReportDefinitions(report, tree);
  ReadFormat(report, tree);
}
