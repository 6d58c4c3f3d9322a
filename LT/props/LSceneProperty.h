#pragma once

#include <cstdint>
#include <string>

namespace LT {

// The typed value of one property: empty, bool, double, int32 or text. The conversions to
// bool, int and text are defined for every type and never change the stored value.
class LSceneProperty {
 public:
  enum Type : uint32_t { kEmpty = 0, kBool = 1, kDouble = 2, kInt = 3, kText = 4 };

  LSceneProperty() = default;
  explicit LSceneProperty(const wchar_t* text) : mText(text ? text : L""), mType(kText) {}
  explicit LSceneProperty(std::wstring&& text) : mText(std::move(text)), mType(kText) {}
  explicit LSceneProperty(const std::wstring& text) : mText(text), mType(kText) {}
  explicit LSceneProperty(bool value) : mType(kBool) { mValue.b = value; }
  explicit LSceneProperty(double value) : mType(kDouble) { mValue.d = value; }
  explicit LSceneProperty(int32_t value) : mType(kInt) { mValue.i = value; }

  Type GetType() const { return static_cast<Type>(mType); }
  bool IsEmpty() const { return mType == kEmpty; }

  bool GetBool() const;
  int32_t GetInt() const;
  // A whole number or boolean converted, a text read as a decimal number, empty as 0.
  double GetDouble() const;
  // For typed values the text is rebuilt on every call; the reference points into the value.
  const std::wstring& GetString() const;

 private:
  union {
    bool b;
    int32_t i;
    double d;
  } mValue{.d = 0.0};
  mutable std::wstring mText;  // the text of a text value, else the last text conversion
  uint32_t mType = kEmpty;
};

// The one shared empty property, handed out for missing names; converting it writes nothing.
const LSceneProperty& GetEmptyProperty();

}  // namespace LT
