#pragma once

#include <string>
#include <vector>

#include "controls/Control.h"
#include "data/PropertyField.h"

// A control with an HTML identity: the attributes of its element, from "id" and
// "attributes", and a hyperlink, "link", whose macros are expanded when it is asked for.
// A link that takes fields or parameters keeps only safe schemes (LinkScheme.h); another
// is dropped, and logged once.
class ZControl_WebBase : public ZControl {
 public:
  ZControl_WebBase(I_ControlReport* owner, ZPropertyMap&& properties);

  const std::wstring& get_HtmlAttributes() override { return mAttributes; }
  std::wstring get_Link() override;
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;

 private:
  void BuildAttributes();
  void ParseLink();

  std::wstring mAttributes;
  std::vector<ZPropertyField> mLinkMacros;
  bool mLinkFromData = false;
  bool mUnsafeLinkLogged = false;
};
