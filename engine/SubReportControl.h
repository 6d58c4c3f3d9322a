#pragma once

#include "engine/NestedControl.h"

// A whole nested report inside a band: once per record of the band, or, independent, on
// pages of its own followed by a new page of the owner.
class ZControl_SubReport final : public ZControl_Nested {
 public:
  ZControl_SubReport(I_ControlReport* owner, ZPropertyMap&& properties);

  int get_Type() const override;
  // "evaluation_time" and "name" keep the child; any other property lets it go, and the next
  // generation makes it again from its definition (the query and links stay as built).
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;

  // Once per control.
  void BuildLinks() override;

 protected:
  void LoadChild() override;
  bool IsIndependent() const override { return mIndependent; }

 private:
  std::wstring Definition();

  bool mIndependent;
  bool mLinksBuilt = false;
};
