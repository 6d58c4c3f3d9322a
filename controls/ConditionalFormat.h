#pragma once

#include <cstdint>
#include <string>

#include "LT/draw/LColor.h"
#include "controls/ControlScript.h"

// One conditional format of a control: when its condition holds for a record, the record
// takes the rule's colours, transparency and font style. Rules are moved, never copied, so
// the compiled script has one owner (the control, which releases it).
struct ZConditionalFormat {
  // Condition kinds; any other kind never holds.
  enum Kind : int32_t {
    kCondition = 0,  // the script's result, or the boolean of a computed column
    kEvenPage = 1,
    kOddPage = 2,
    kLess = 3,  // kinds 3 to 5 compare the record's value with `number`
    kEqual = 4,
    kGreater = 5,
  };

  ZConditionalFormat() = default;
  ZConditionalFormat(ZConditionalFormat&&) noexcept = default;
  ZConditionalFormat& operator=(ZConditionalFormat&&) noexcept = default;
  ZConditionalFormat(const ZConditionalFormat&) = delete;
  ZConditionalFormat& operator=(const ZConditionalFormat&) = delete;

  LT::LColor backColor;
  LT::LColor foreColor;
  bool bold = false;
  bool italic = false;
  bool strikeout = false;
  bool transparent = false;
  bool underline = false;
  int32_t columnIndex = -1;  // in the report's cursor; -1 while not looked up
  std::wstring columnName;   // emptied for good when the cursor lacks the column
  std::wstring script;       // emptied for good when it does not compile
  ZScriptValue compiledScript;
  double number = 0.0;
  int32_t kind = kCondition;
};
