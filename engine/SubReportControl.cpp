/*
 * Makes the child report of a sub-report control and lets it go when a property changes. LoadChild
 * creates the child from its definition, passes on the independent flag, builds the query links
 * and applies the limits, in that order. The flag is read once, in the constructor, so a later
 * change of that property doesn't alter it.
 */
#include "engine/SubReportControl.h"

#include "LT/props/PropertyKeys.h"
#include "controls/ControlKinds.h"
#include "engine/Report.h"

namespace {

bool ReadIndependent(const ZControl& control) {
  const LT::LSceneProperty* independent = control.FindProperty(LT::key::independent);
  return independent && independent->GetBool();
}

}  // namespace

// The flag is read through *this because the properties have been moved into the base, which is
// built first.
ZControl_SubReport::ZControl_SubReport(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl_Nested(owner, std::move(properties)), mIndependent(ReadIndependent(*this)) {}

int ZControl_SubReport::get_Type() const { return kKindSubReport; }

void ZControl_SubReport::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  ZControl::SetProperty(name, value);
  if (name == LT::key::evaluation_time || name == LT::key::name) {
    MarkReportDirty();
    Owner().get_Root()->MarkDirty();
    return;
  }
  RetireChild();
}

void ZControl_SubReport::BuildLinks() {
  if (mLinksBuilt) return;
  // The mark outlives RetireChild, so a child made again reuses the links already built.
  mLinksBuilt = true;
  const LT::LSceneProperty* binding = FindProperty(LT::key::caret_query_text);
  mLinks.Build(binding ? binding->GetString() : std::wstring(), GetProperty(LT::key::map_parameters).GetString(),
               GetProperty(LT::key::map_fields).GetString(), true, Owner().get_DataSource());
}

// "^report_data", else the root's definition named by "report" (a name the table lacks is
// added with an empty definition, which the child's constructor reports).
std::wstring ZControl_SubReport::Definition() {
  std::wstring definition = GetProperty(LT::key::caret_report_data).GetString();
  if (!definition.empty()) return definition;
  return Owner().get_Root()->subReportDefinitions[GetProperty(LT::key::report).GetString()];
}

void ZControl_SubReport::LoadChild() {
  MakeChild(Definition());
  // The flag is set on the child, so MakeChild has to come first.
  get_Child()->gen.independent = mIndependent;
  BuildLinks();
  ApplyLimits();
}
