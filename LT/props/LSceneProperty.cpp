/*
 * Converts a property's stored value on request by switching on its type; an empty one gives
 * false, zero or empty text. The numeric getters leave the object untouched, while GetString
 * writes its text buffer even though it is const.
 */
#include "LT/props/LSceneProperty.h"

#include <cwctype>
#include <memory>

#include "LT/text/NumberText.h"
#include "platform/shared/Value.h"

namespace LT {

bool LSceneProperty::GetBool() const {
  switch (mType) {
    case kBool: return mValue.b;
    case kDouble: return mValue.d != 0.0;
    case kInt: return mValue.i != 0;
    case kText: {
      if (mText == L"1") return true;
      // Only a text of four characters can be "true", so others are turned down before the copy;
      // "TRUE" passes, "2" does not.
      if (mText.size() != 4) return false;
      std::wstring lower = mText;
      for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
      return lower == L"true";
    }
    default: return false;
  }
}

int32_t LSceneProperty::GetInt() const {
  switch (mType) {
    case kBool: return mValue.b ? 1 : 0;
    case kDouble: return fbl::TruncateToInt32(mValue.d);
    case kInt: return mValue.i;
    case kText: return ToInt(mText);
    default: return 0;
  }
}

double LSceneProperty::GetDouble() const {
  switch (mType) {
    case kBool: return mValue.b ? 1.0 : 0.0;
    case kDouble: return mValue.d;
    case kInt: return mValue.i;
    case kText: return ToDouble(mText);
    default: return 0.0;
  }
}

const std::wstring& LSceneProperty::GetString() const {
  switch (mType) {
    // Overwrites the text an earlier call returned by reference, so two threads must not convert
    // one typed value at once.
    case kBool: mText = mValue.b ? L"1" : L"0"; break;
    case kDouble: DoubleToText(mText, mValue.d); break;
    case kInt: mText.clear(); AppendInt(mText, mValue.i); break;
    default: break;
  }
  return mText;
}

const LSceneProperty& GetEmptyProperty() {
  static const std::shared_ptr<const LSceneProperty> empty = std::make_shared<const LSceneProperty>();
  return *empty;
}

namespace {
// Builds the shared object while the program loads instead of at the first lookup.
[[maybe_unused]] const LSceneProperty& gEmptyPropertyAtLoad = GetEmptyProperty();
}  // namespace

}  // namespace LT
