#include "engine/ReportParameters.h"

#include "LT/tree/LContainer.h"
#include "engine/ParameterMacros.h"
#include "engine/PropertyTree.h"
#include "engine/Report.h"

void ZReport::SetParameter(const fbl::String& name, const fbl::String& value, uint32_t kind) {
  if (name.isEmpty()) return;
  StGlobalEngineUnlock unlock;
  ZParameter& parameter = query.parameters[name.wstr()];
  parameter.kind = kind;
  parameter.value = value.wstr();
  dirty = true;
  if (MentionsParameter(query.mainQuery, name.wstr())) query.dirty = true;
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
