#include "engine/ReportParameters.h"

#include "LT/tree/LContainer.h"
#include "engine/ParameterMacros.h"
#include "engine/PropertyTree.h"
#include "engine/Report.h"

void ZReport::SetParameter(const fbl::String& name, const fbl::String& value, uint32_t kind) {
  if (name.isEmpty()) return;
  StGlobalEngineUnlock unlock;
  if (RefusedWhileReading(name.wstr(), value.wstr(), kind)) return;
  ZParameter& parameter = query.parameters[name.wstr()];
  parameter.kind = kind;
  parameter.value = value.wstr();
  dirty = true;
  if (MentionsParameter(query.mainQuery, name.wstr())) query.dirty = true;
}

// The records of a run come from the query as it ran at its start. A new value of a parameter
// that query names cannot change them any more: taking it would show a value the records do
// not follow, and rerunning the query would drop the records already placed. So it is refused
// and said, even with logging off, since what the script asked for does not happen.
bool ZReport::RefusedWhileReading(const std::wstring& name, const std::wstring& value, uint32_t kind) {
  if (!gen.readingRecords || !MentionsParameter(query.mainQuery, name)) return false;
  const auto found = query.parameters.find(name);
  if (found != query.parameters.end() && found->second.value == value && found->second.kind == kind) return false;
  AddLogMessage(kLogWarning | kLogAlways, L"Parameter '" + name + L"' is not changed to \"" + value +
                                              L"\": the report's query gave its records already (a pre_build script "
                                              L"can set it before they are read)");
  return true;
}

void ReadParameterDeclarations(ZReport& report) {
  const LT::LSceneProperty* declarations = report.BandProperty(L"^parameters");
  if (!declarations) return;
  LT::LContainer tree;
  LoadPropertyTree(report, L"^parameters", declarations->GetString(), tree);
  for (const std::wstring& node : tree.GetNodeNames(false)) {
    tree.SetCurrentPath(node);
    const std::wstring& fallback = tree.GetString(L"Default");
    const int32_t kind = tree.GetInt(L"Type", ZParameter::kText);
    if (fallback.empty() && kind == ZParameter::kText) continue;
    report.SetParameter(fbl::String(tree.GetString(L"Name")), fbl::String(fallback), static_cast<uint32_t>(kind));
  }
}
