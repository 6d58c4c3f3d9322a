#include "controls/WebBase.h"

#include "LT/props/PropertyKeys.h"

namespace key = LT::key;

ZControl_WebBase::ZControl_WebBase(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl(owner, std::move(properties)) {
  BuildAttributes();
  mLinkMacros = get_Owner()->ParseMacros(GetProperty(key::link).GetString());
}

void ZControl_WebBase::BuildAttributes() {
  const std::wstring& id = GetProperty(key::id).GetString();
  const std::wstring& attributes = GetProperty(key::attributes).GetString();
  mAttributes.clear();
  if (!id.empty()) mAttributes += L"id=\"" + id + L"\"";
  if (!id.empty() && !attributes.empty()) mAttributes += L' ';
  mAttributes += attributes;
}

std::wstring ZControl_WebBase::get_Link() { return get_Owner()->ExpandMacros(mLinkMacros); }

void ZControl_WebBase::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  ZControl::SetProperty(name, value);
  if (name == key::id || name == key::attributes) {
    BuildAttributes();
    MarkReportDirty();
  } else if (name == key::link) {
    mLinkMacros = get_Owner()->ParseMacros(GetProperty(key::link).GetString());
    MarkReportDirty();
  }
}
