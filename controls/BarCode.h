#pragma once

#include <string>

#include "controls/ControlKinds.h"
#include "controls/FieldBinding.h"

// The drawing side of the barcode: the symbology and options come from the control's
// properties, the text from the control for the record.
class zsControlBase_BarCode {
 public:
  virtual ~zsControlBase_BarCode() = default;

  // The text to encode for the record.
  virtual const std::wstring& GetText(ZControlInstance* p) = 0;

  // The background, then the record's text as a barcode clipped to the rectangle; zint's
  // message or the fit error as the problem text, empty when all went well.
  std::wstring Draw(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p);

 private:
  std::wstring mProblem;  // the last drawing's problem
};

// The text a barcode shows in place of bars, as it is.
inline constexpr const wchar_t* kBarCodePlaceholder = L"Please set valid data field";

// A barcode of the "field" column's value for each record.
class ZControl_BarCode final : public ZControl_FieldBase<ZControl>, public zsControlBase_BarCode {
 public:
  // An empty "field" is logged; the control encodes an empty text for every record.
  ZControl_BarCode(I_ControlReport* owner, ZPropertyMap&& properties);

  int get_Type() const override { return kKindBarCode; }
  int get_RecordHeight(ZControlInstance* p) override { return InstanceOrDesignedHeight(p); }
  void PrepareInstance(ZControlInstance* p) override;
  // No value text, or an empty one.
  bool IsEmpty(ZControlInstance* p) override;
  std::wstring Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) override;

  const std::wstring& GetText(ZControlInstance* p) override;
};
