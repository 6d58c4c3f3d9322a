#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "LT/draw/LColor.h"
#include "LT/draw/LFont.h"
#include "LT/draw/LGeometry.h"
#include "LT/props/LSceneProperty.h"

namespace LT {

// The part of a control's per-record state that layout and drawing code see. It exists only
// as the base of the report's own instance type, so a control may always turn a pointer to
// it back into the whole instance.
struct LControlInstance {
  LColor backColor;
  LColor foreColor;
  int32_t height = -1;  // the control's height for this record; -1 while not computed
  int32_t x = 0;        // where the control was placed on the page
  int32_t y = 0;

 protected:
  LControlInstance() = default;
  LControlInstance(const LControlInstance&) = default;
  LControlInstance& operator=(const LControlInstance&) = default;
  ~LControlInstance() = default;
};

// The questions text layout and drawing ask of a control. The order of the operations is
// fixed; record-dependent answers take the record's instance, or null for the control's own
// values. Answers are computed on first use and cached by the control, so they are not const.
class I_LControl {
 public:
  virtual ~I_LControl() = default;
  virtual int get_Type() const = 0;
  // The stored property, or the shared empty property when the name is absent.
  virtual const LSceneProperty& GetProperty(std::wstring_view name) const = 0;
  virtual const LSceneProperty* FindProperty(std::wstring_view name) const = 0;
  virtual int get_Alignment() = 0;  // I_LDC label flags
  virtual const std::wstring& get_HtmlAttributes() = 0;
  virtual const LColor& get_BackColor(LControlInstance* p) = 0;
  virtual int get_Border() = 0;  // frame sides: 1 left, 2 top, 4 right, 8 bottom
  virtual const LColor& get_BorderColor() = 0;
  virtual int get_BorderRadius() = 0;
  virtual int get_BorderSize() = 0;
  virtual int get_BorderStyle() = 0;
  virtual int get_Bottom() = 0;
  virtual bool get_CanGrow() = 0;
  // By value: a record's font is built per call, and two records must not share one result.
  virtual LFont get_Font(LControlInstance* p) = 0;
  virtual const LColor& get_ForeColor(LControlInstance* p) = 0;
  virtual double get_LinesInterval() = 0;
  virtual const std::wstring& get_Label() = 0;
  virtual int get_Left() = 0;
  virtual int get_Level() = 0;
  virtual LPoint get_Position() = 0;
  virtual int get_Right() = 0;
  virtual double get_Rotate() = 0;  // whole degrees
  virtual LSize get_Size() = 0;
  virtual LSize get_RecordSize(LControlInstance* p) = 0;
  virtual int get_Top() = 0;
  virtual bool get_Transparent(LControlInstance* p) = 0;
  virtual std::wstring get_Link() = 0;
  virtual bool get_WrapText() = 0;
};

}  // namespace LT
