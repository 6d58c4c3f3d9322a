/*
 * Keeps a control's HTML attributes and link macros prepared, rebuilding them when a property they
 * come from changes. The link itself is expanded on each request, as its fields and parameters may
 * differ by then.
 */
#include "controls/WebBase.h"

#include <algorithm>

#include "LT/props/PropertyKeys.h"
#include "controls/LinkScheme.h"

namespace key = LT::key;

ZControl_WebBase::ZControl_WebBase(I_ControlReport* owner, ZPropertyMap&& properties)
    : ZControl(owner, std::move(properties)) {
  BuildAttributes();
  ParseLink();
}

void ZControl_WebBase::ParseLink() {
  mLinkMacros = get_Owner()->ParseMacros(GetProperty(key::link).GetString());
  mLinkFromData = std::any_of(mLinkMacros.begin(), mLinkMacros.end(), [](const ZPropertyField& item) {
    return item.kind == ZPropertyField::kField || item.kind == ZPropertyField::kParameter;
  });
}

void ZControl_WebBase::BuildAttributes() {
  const std::wstring& id = GetProperty(key::id).GetString();
  const std::wstring& attributes = GetProperty(key::attributes).GetString();
  mAttributes.clear();
  if (!id.empty()) mAttributes += L"id=\"" + id + L"\"";
  if (!id.empty() && !attributes.empty()) mAttributes += L' ';
  mAttributes += attributes;
}

std::wstring ZControl_WebBase::get_Link() {
  if (mLinkMacros.empty()) return {};  // asked for every control and record
  std::wstring link = get_Owner()->ExpandMacros(mLinkMacros);
  // Judges the expanded text, because a field's value can supply the scheme itself; a link without
  // fields or parameters is returned unchecked.
  if (!mLinkFromData || IsSafeLinkScheme(link)) return link;
  // ParseLink does not reset this flag, so a control logs one dropped link at most, even after its
  // link property changes.
  if (!mUnsafeLinkLogged) {
    mUnsafeLinkLogged = true;
    get_Owner()->LogError(GetQualifiedName() + L": link \"" + link.substr(0, 80) +
                          L"\" dropped: links from data may only be http, https, mailto or relative");
  }
  return {};
}

void ZControl_WebBase::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  // Must come first: BuildAttributes and ParseLink read the new value back through GetProperty.
  ZControl::SetProperty(name, value);
  if (name == key::id || name == key::attributes) {
    BuildAttributes();
    MarkReportDirty();
  } else if (name == key::link) {
    ParseLink();
    MarkReportDirty();
  }
}
