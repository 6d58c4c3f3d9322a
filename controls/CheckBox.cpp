/*
 * Draws a check box as a frame, a picture and a label. The control supplies the label, the checked
 * state and the two pictures, the latter through virtual getters that the shared drawing code
 * calls back. The checked state comes from the instance's display text, so a record must be
 * prepared before it is drawn; without an instance or text the box is drawn unchecked.
 */
#include "controls/CheckBox.h"

#include <cmath>

#include "LT/draw/I_LDC.h"
#include "controls/CheckBoxPictures.h"
#include "controls/ControlFrame.h"

std::wstring zsControlBase_FieldBool::Draw(ZControl& control, LT::I_LDC& dc, const LT::LRect& rect,
                                           const std::wstring& label, bool checked, ZControlInstance* p) {
  const LT::LRect r = ClampRect(rect);
  DrawControlFrame(control, dc, r, p);
  // The box keeps its designed size, whatever the record's height.
  const LT::LSize designed = control.get_RecordSize(nullptr);
  LT::LRect content = InsetByMargins(control, InsetByFrame(control, LT::LRect(r.x, r.y, designed.width, designed.height)));

  const LT::LBitmap picture = checked ? GetCheckedImage() : GetUncheckedImage();
  const int iw = picture.GetWidth(), ih = picture.GetHeight();
  if (picture.GetSurface() && iw > 0 && ih > 0) {
    // A picture taller than the box overhangs it equally above and below.
    const auto top = static_cast<int32_t>(std::floor((content.height - ih + 1) / 2.0));
    // The offset is floored, not truncated, so negative values round upwards on the page: a
    // picture 13 high in a content height of 11 gives -0.5, hence -1, one pixel over on each side.
    dc.DrawImage(picture, content.x, content.y + top);
    // The label moves right only if a picture was drawn; otherwise it keeps the full content
    // width.
    content.x += iw + 3;
    content.width -= iw + 3;
  }
  dc.SetTextColor(control.get_ForeColor(p));
  dc.SetFont(control.get_Font(p));
  dc.DrawLabel(label, content, control.get_Alignment(), static_cast<float>(control.get_LinesInterval()));
  return {};
}

void ZRP_Control_FieldBool::PrepareInstance(ZControlInstance* p) {
  ZControl::PrepareInstance(p);
  FetchFieldValue(p);
}

bool ZRP_Control_FieldBool::IsEmpty(ZControlInstance* p) { return IsFieldValueEmpty(p); }

std::wstring ZRP_Control_FieldBool::Draw(LT::I_LDC& dc, const LT::LRect& rect, ZControlInstance* p) {
  return zsControlBase_FieldBool::Draw(*this, dc, rect, get_Label(), IsChecked(p), p);
}

// Reads the bound column, not the instance, so value rules can be evaluated in the base
// preparation before FetchFieldValue has run.
bool ZRP_Control_FieldBool::GetRuleValue(ZControlInstance*, double& value) { return GetFieldRuleValue(value); }

LT::LBitmap ZRP_Control_FieldBool::GetUncheckedImage() {
  if (const LT::LBitmap* own = get_Owner()->get_CheckmarkEmptyPicture()) return *own;
  return GetBuiltInCheckBoxPicture(false);
}

LT::LBitmap ZRP_Control_FieldBool::GetCheckedImage() {
  if (const LT::LBitmap* own = get_Owner()->get_CheckmarkPicture()) return *own;
  return GetBuiltInCheckBoxPicture(true);
}
