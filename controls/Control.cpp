/*
 * Implements the shared behaviour of report controls on top of a property map: lookup, record
 * preparation, geometry and script handling. For each record, Place prepares the instance, which
 * settles printing and the conditional format, then expands the link and runs the post-place
 * event. Scripts are compiled, run and released through the owner's script context, and the
 * control keeps its compiled functions until they are replaced or it is destroyed. Changing a
 * property updates the map and resets caches derived from it.
 */
#include "controls/Control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "LT/props/PropertyKeys.h"
#include "LT/text/LString.h"
#include "controls/ControlKinds.h"
#include "controls/SummaryDescriptor.h"
#include "platform/shared/Angles.h"
#include "platform/shared/Value.h"

namespace key = LT::key;

using fbl::SaturateToInt32;

ZControl::ZControl(I_ControlReport* owner, ZPropertyMap&& properties)
    : mProperties(std::move(properties)), mOwner(owner) {
  properties.clear();  // the caller's map is left empty, whatever the move left in it
}

ZControl::~ZControl() {
  ReleaseScript(mPrintIfScript);
  ReleaseScript(mPostPlace.function);
  ReleaseScript(mPrePlace.function);
  for (ZConditionalFormat& rule : mRules) ReleaseScript(rule.compiledScript);
}

// A missing name yields a shared empty property, so the reference is always valid. Use
// FindProperty to tell an absent property from an empty one.
const LT::LSceneProperty& ZControl::GetProperty(std::wstring_view name) const {
  const LT::LSceneProperty* found = FindProperty(name);
  return found ? *found : LT::GetEmptyProperty();
}

const LT::LSceneProperty* ZControl::FindProperty(std::wstring_view name) const {
  // The map's transparent comparison lets a string view be looked up without building a wide
  // string.
  const auto found = mProperties.find(name);
  return found == mProperties.end() ? nullptr : &found->second;
}

int32_t ZControl::GetIntProperty(std::wstring_view name, int32_t fallback) const {
  const LT::LSceneProperty* found = FindProperty(name);
  return found ? found->GetInt() : fallback;
}

const std::wstring& ZControl::get_HtmlAttributes() { return LT::GetEmptyString(); }

std::wstring ZControl::get_Link() { return GetProperty(key::link).GetString(); }

const std::wstring& ZControl::GetName() const { return GetProperty(key::name).GetString(); }

const std::wstring& ZControl::get_LocaleName() { return mOwner->get_LocaleName(); }

int ZControl::get_RecordHeight(ZControlInstance*) { return get_Size().height; }

LT::LSize ZControl::get_RecordSize(LT::LControlInstance* p) {
  return {get_Size().width, get_RecordHeight(p ? ToInstance(p) : nullptr)};
}

bool ZControl::IsEmpty(ZControlInstance*) { return false; }

std::unique_ptr<ZSummaryDescriptor> ZControl::CreateSummary() { return nullptr; }

void ZControl::PrepareInstance(ZControlInstance* p) {
  EvaluatePrint(p, get_EvaluationTime());
  EvaluateConditionalFormat(p);
}

void ZControl::Load() {}

void ZControl::Reset() {}

std::wstring ZControl::Draw(LT::I_LDC&, const LT::LRect&, ZControlInstance*) {
  mOwner->LogError(L"Not implemented rendering for control");
  return {};
}

// Indexes belong to one cursor, so -1 forces a new lookup by name in the next. A rule whose column
// name was cleared after a failed lookup stays off.
void ZControl::ResetFieldBinding() {
  mPrintIfColumnIndex = -1;
  for (ZConditionalFormat& rule : mRules) rule.columnIndex = -1;
}

void ZControl::Place(ZControlInstance* p) {
  if (!p || p->placed) return;
  // Set before the work starts, so a repeated or nested call for the same instance returns at
  // once.
  p->placed = true;
  PrepareInstance(p);
  // Expanded with the record, as the text is: drawing comes after the last record.
  if (std::wstring link = get_Link(); !link.empty()) p->link = MakeRecordText(std::move(link));
  RunPostPlace();
}

int ZControl::get_TopEdge() { return get_Position().y; }

int ZControl::get_BottomEdge() {
  // The last row inside the control, not the one after it: y 10 and height 5 give 14. The sum is
  // 64-bit so that it cannot overflow before it is clamped.
  return SaturateToInt32(int64_t{get_Position().y} + get_Size().height - 1);
}

LT::LRect ZControl::get_BoundingRect() {
  if (mBoundingRect) return *mBoundingRect;
  const LT::LPoint at = get_Position();
  const LT::LSize size = get_Size();
  const double angle = get_Rotate();
  if (angle == 0.0) {
    mBoundingRect = LT::LRect(at.x, at.y, size.width, size.height);
    return *mBoundingRect;
  }
  // 64-bit throughout: positions and sizes may be anywhere in the int32 range.
  const double r = angle * fbl::kRadiansPerDegree;
  const double c = std::cos(r);
  const double s = std::sin(r);
  const int64_t x = at.x, y = at.y, w = size.width, h = size.height;
  const int64_t cx = x + (w + 1) / 2;
  const int64_t cy = y + (h + 1) / 2;
  // Corners are the outermost pixels themselves, hence the -1 here and the +1 when the extremes
  // are turned back into a width and height.
  const int64_t corners[4][2] = {{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}};
  int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
  int64_t maxX = std::numeric_limits<int64_t>::min(), maxY = maxX;
  for (const auto& corner : corners) {
    const double dx = static_cast<double>(corner[0] - cx);
    const double dy = static_cast<double>(corner[1] - cy);
    // Turns the corner about the centre; with y growing downwards, a positive angle is
    // counter-clockwise. A 4 x 2 control at (0, 0) turned by 90 degrees has its centre at (2, 1)
    // and corners spanning x 1 to 2 and y 0 to 3, so the result is (1, 0) with size 2 x 4.
    const int64_t rx = std::llround(static_cast<double>(cx) + dx * c + dy * s);
    const int64_t ry = std::llround(static_cast<double>(cy) - dx * s + dy * c);
    minX = std::min(minX, rx), maxX = std::max(maxX, rx);
    minY = std::min(minY, ry), maxY = std::max(maxY, ry);
  }
  mBoundingRect = LT::LRect(SaturateToInt32(minX), SaturateToInt32(minY), SaturateToInt32(maxX - minX + 1),
                            SaturateToInt32(maxY - minY + 1));
  return *mBoundingRect;
}

std::wstring ZControl::GetQualifiedName() {
  std::wstring name = GetControlTypeShortName(get_Type());
  name += L" '";
  // Only a control of a nested report gets the prefix: "Total" in "Sub" ends as 'Sub.Total', in
  // the root report as 'Total'.
  if (mOwner->get_RootReport() != mOwner) {
    name += mOwner->get_Name();
    name += L'.';
  }
  name += GetName();
  name += L'\'';
  return name;
}

// Underline and strikeout are left out because they do not change the width of text.
bool ZControl::IsFontConstant() const {
  return std::none_of(mRules.begin(), mRules.end(), [](const ZConditionalFormat& r) { return r.bold || r.italic; });
}

void ZControl::SetPrintIfColumn(std::wstring column) {
  mPrintIfColumn = std::move(column);
  mPrintIfColumnIndex = -1;
}

// Takes over the script: the previous one is released first, and the control releases the new one
// later.
void ZControl::SetPrintIfScript(ZScriptValue script) {
  ReleaseScript(mPrintIfScript);
  mPrintIfScript = std::move(script);
}

ZScriptValue ZControl::CompileScript(const std::wstring& text) {
  I_ControlScript* context = mOwner->get_ScriptContext();
  return context ? context->CompileScript(GetName(), text) : ZScriptValue();
}

int ZControl::RunScriptForBool(const ZScriptValue& function) {
  I_ControlScript* context = mOwner->get_ScriptContext();
  if (!context || !function.IsRunnable()) return -1;
  ZScriptValue result = context->RunScriptFunction(function, this);
  // Failure stays apart from false as -1, so callers test for 1. The truth is read before the
  // result is released, and an exception result is released as well.
  const int truth = result.IsException() ? -1 : context->ToBool(result);
  context->ReleaseValue(result);
  return truth;
}

void ZControl::ReleaseScript(ZScriptValue& value) {
  if (value.IsUninitialized()) return;
  if (I_ControlScript* context = mOwner->get_ScriptContext()) context->ReleaseValue(value);
  // Resetting the value makes a second release do nothing, so the destructor may pass scripts that
  // were already released.
  value = ZScriptValue();
}

// Stores the value, then resets the matching cache so the next getter reads the map again. The two
// colours return early and do not mark the report dirty; the other listed names do.
void ZControl::SetProperty(const std::wstring& name, const LT::LSceneProperty& value) {
  mProperties[name] = value;

  if (name == key::fore_color) {
    mForeColorProperty = LT::LColor();
    return;
  }
  if (name == key::back_color) {
    mBackColorProperty = LT::LColor();
    return;
  }
  if (name == key::font) {
    // Parsed at once, unlike the other listed properties, which wait for their next getter call.
    mPropertyFont = ReadFontProperty(value.GetString());
  } else if (name == key::border_style) {
    mBorderStyle.reset();
  } else if (name == key::can_grow) {
    mCanGrow.reset();
  } else if (name == key::rotate) {
    mRotate.reset();
    mCanGrow.reset();  // rotated controls cannot grow
  } else if (name == key::label) {
    mLabel.reset();
  } else if (name == key::pattern) {
    mPattern.reset();
  } else if (name == key::kind) {
    mKind.reset();
  } else if (name == key::print) {
    mPrint.reset();
  } else if (name == key::print_if_empty) {
    mPrintIfEmpty.reset();
  } else if (name == key::remove_empty_line) {
    mRemoveEmptyLine.reset();
  } else if (name == key::size_type) {
    mSizeType.reset();
  } else if (name == key::split_type) {
    mSplitType.reset();
  } else if (name == key::transparent) {
    mTransparent.reset();
  } else if (name == key::wrap_text) {
    mWrapText.reset();
  } else {
    // Other names are only stored: no cache is reset and the report is not marked dirty.
    return;
  }
  MarkReportDirty();
}
