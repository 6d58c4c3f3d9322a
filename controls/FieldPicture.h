#pragma once

#include <cstdint>
#include <string>

#include "LT/image/LBitmap.h"
#include "controls/ControlKinds.h"
#include "controls/PictureDrawing.h"
#include "controls/WebBase.h"

// The picture held in the bytes of the "field" column (PNG, JPEG or SVG), once per record.
class ZRP_Control_FieldPicture final : public ZControl_WebBase, public zsControlBase_Picture {
 public:
  using ZControl_WebBase::ZControl_WebBase;

  int get_Type() const override { return kKindFieldPicture; }
  bool IsEmpty(ZControlInstance* p) override;
  void PrepareInstance(ZControlInstance* p) override;
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;
  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override;
  void ResetFieldBinding() override;

  LT::LBitmap GetBitmap(LT::LControlInstance* p, int width, int height, bool fit) override;
  LT::LBitmap GetDrawnBitmap(LT::LControlInstance* p, int boxWidth, int boxHeight) override;

 private:
  // The record's picture, read on first use; null without the column.
  const LT::LEncodedPicture* LoadFieldPicture(ZControlInstance& p);

  int32_t mColumnIndex = -1;  // in the report's cursor; -1 while not resolved
  bool mFailureLogged = false;
};
