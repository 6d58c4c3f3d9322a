/*
 * Keeps a decimal as two forms side by side, the text to show and the nearest double to calculate
 * with. Each setter updates both together with the null flag, so they describe the same number.
 */
#include "platform/shared/DecimalValue.h"

#include <cwctype>

namespace fbl {

bool IsPlainDecimal(const std::wstring& text) {
  size_t i = text.empty() || (text[0] != L'-' && text[0] != L'+') ? 0 : 1;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= L'0' && text[i] <= L'9') {
      digits = true;
    } else if (text[i] == L'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or point alone is refused, while ".5" and "5." pass.
  return digits;
}

String Value_decimal::get_String(int32_t maxLength) const {
  if (mIsNull) return String();
  const String text(mText);
  return maxLength < 0 ? text : text.left(maxLength);
}

void Value_decimal::put_String(const String& text) {
  double number = 0.0;
  if (!ParseNumberText(text.wstr(), number)) {
    mIsNull = true;
    mValue = 0.0;
    mText.clear();
    return;
  }
  // Surrounding blanks go first, because IsPlainDecimal accepts none and the kept text should have
  // none.
  std::wstring trimmed = text.wstr();
  while (!trimmed.empty() && std::iswspace(static_cast<wint_t>(trimmed.back()))) trimmed.pop_back();
  size_t start = 0;
  while (start < trimmed.size() && std::iswspace(static_cast<wint_t>(trimmed[start]))) ++start;
  trimmed.erase(0, start);
  if (!IsPlainDecimal(trimmed)) {
    // The text is then rebuilt from the double, so the original spelling is not kept.
    put_Double(number);
    return;
  }
  mValue = number;
  mText = std::move(trimmed);
  mIsNull = false;
}

void Value_decimal::put_LLong(int64_t value) {
  mValue = static_cast<double>(value);
  // Built from the integer, not the double, which cannot hold every value beyond 2^53.
  mText = String().append(value).wstr();
  mIsNull = false;
}

void Value_decimal::put_Double(double value) {
  mValue = value;
  mText = String().append(value).wstr();
  mIsNull = false;
}

smart_ptr<I_Value> CreateValueDecimal() { return smart_ptr<I_Value>(new Value_decimal); }

}  // namespace fbl
