/*
 * Implements the numeric and text values and the reading of numbers from text that they share.
 * Numbers enter a numeric value through Set, which saturates to the type's range and clears the
 * null mark; only 64-bit integers bypass it to keep their precision. Text is tried as a true or
 * false word or as a whole number where the type allows, then as a decimal. A text value stores
 * just its text and parses it at each numeric read. Null values read as 0, false or empty text.
 */
#include "platform/shared/Value.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <initializer_list>
#include <limits>

namespace fbl {

int32_t TruncateToInt32(double value) {
  // The bounds are open because the fraction is dropped: -2147483648.9 still gives -2147483648.
  // The negated test also catches NaN, which returns the minimum like any number out of range.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t TruncateToInt64(double value) {
  // The lower bound is included here, since -2^63 is an exact double and the next one below it is
  // 2048 away. 2^63 itself does not fit.
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
    return std::numeric_limits<int64_t>::min();
  }
  return static_cast<int64_t>(value);
}

// Reads the number at the start of the text and ignores what follows, so " 12,5 kg" gives 12.5.
// Comma and point both count as the decimal point, and a second one ends the number: "1.234,56"
// gives 1.234. Without a digit it returns false and leaves `out` alone.
bool ParseNumberText(const std::wstring& text, double& out) {
  std::string ascii;
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ascii.push_back(static_cast<char>(text[i++]));
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      ascii.push_back(static_cast<char>(c));
      digits = true;
    } else if ((c == L'.' || c == L',') && !point) {
      ascii.push_back('.');
      point = true;
    } else if ((c == L'e' || c == L'E') && digits) {
      // An exponent counts only when digits follow it.
      size_t j = i + 1;
      // Collected apart and added only once a digit is seen, so "12em" reads as 12 and "2e-3" as
      // 0.002.
      std::string exp = "e";
      if (j < text.size() && (text[j] == L'-' || text[j] == L'+')) exp.push_back(static_cast<char>(text[j++]));
      if (j < text.size() && text[j] >= L'0' && text[j] <= L'9') {
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') exp.push_back(static_cast<char>(text[j++]));
        ascii += exp;
      }
      break;
    } else {
      break;
    }
  }
  if (!digits) return false;
  const char* first = ascii.c_str();
  // from_chars accepts a leading minus but no plus.
  if (*first == '+') ++first;
  auto res = std::from_chars(first, ascii.c_str() + ascii.size(), out);
  if (res.ec == std::errc::result_out_of_range) {
    out = (*first == '-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  return res.ec == std::errc();
}

namespace {

// A plain whole number (keeps all 64 bits, which a double cannot): false when the text
// goes on as a decimal or exponent, or does not fit.
bool ParseWholeText(const std::wstring& text, int64_t& out) {
  std::string ascii;
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
    if (text[i] == L'-') ascii.push_back('-');
    ++i;
  }
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ascii.push_back(static_cast<char>(text[i++]));
  // These go on to ParseNumberText, which knows decimals and exponents. Other trailing text is
  // ignored, so "12 pcs" gives 12.
  if (i < text.size() && (text[i] == L'.' || text[i] == L',' || text[i] == L'e' || text[i] == L'E')) return false;
  // Fails for no digits and for more than 64 bits; put_String then tries the text as a double,
  // which saturates. 9007199254740993 passes here exactly, where a double would give
  // 9007199254740992.
  auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), out);
  return res.ec == std::errc() && res.ptr == ascii.data() + ascii.size();
}

// The words a text reads as true or false by, in any letter case and with blanks around them.
bool IsWord(const String& text, std::initializer_list<const wchar_t*> words) {
  // A copy, because trim and toLower change the string they are called on.
  String lower = text;
  lower.trim().toLower();
  for (const wchar_t* word : words) {
    if (lower == String(word)) return true;
  }
  return false;
}

// "1" and "0" are no words here; the callers read them as numbers.
bool IsTrueWord(const String& text) { return IsWord(text, {L"true", L"t", L"yes"}); }
bool IsFalseWord(const String& text) { return IsWord(text, {L"false", L"f", L"no"}); }

}  // namespace

void* Value_imp::QueryInterface(uint32_t) const { return nullptr; }

template <class T, uint32_t kType, VALUE_CATEGORY kCategory>
void Value_Numeric<T, kType, kCategory>::Set(double value) {
  if constexpr (std::is_same_v<T, bool>) {
    mValue = value != 0.0;
  } else if constexpr (std::is_floating_point_v<T>) {
    mValue = static_cast<T>(value);
  } else {
    // Out-of-range numbers saturate instead of wrapping.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    // For int64 this rounds up to 2^63, which the type cannot hold, so the test below must be >=
    // to keep that value away from the cast. A byte turns 300 into 255, -5 into 0 and 2.9 into 2.
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    // NaN would pass both limit tests and reach the cast, which is undefined for it.
    if (std::isnan(value)) value = 0.0;
    mValue = value <= lo ? std::numeric_limits<T>::min()
           : value >= hi ? std::numeric_limits<T>::max()
                         : static_cast<T>(value);
  }
  mIsNull = false;
}

template <class T, uint32_t kType, VALUE_CATEGORY kCategory>
void Value_Numeric<T, kType, kCategory>::put_LLong(int64_t value) {
  if constexpr (std::is_same_v<T, int64_t>) {
    // Stored directly, since a double holds only 53 bits exactly. The narrower types can go
    // through Set, as their whole range is exact in a double.
    mValue = value;
    mIsNull = false;
  } else {
    Set(static_cast<double>(value));
  }
}

template <class T, uint32_t kType, VALUE_CATEGORY kCategory>
int32_t Value_Numeric<T, kType, kCategory>::get_Long() const {
  if (mIsNull) return 0;
  // The types differ out of range: 3000000000 held as a double gives -2147483648, but held as an
  // int64 it stops at 2147483647.
  if constexpr (std::is_floating_point_v<T>) {
    return TruncateToInt32(static_cast<double>(mValue));
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return SaturateToInt32(mValue);
  } else {
    return static_cast<int32_t>(mValue);
  }
}

template <class T, uint32_t kType, VALUE_CATEGORY kCategory>
int64_t Value_Numeric<T, kType, kCategory>::get_LLong() const {
  if (mIsNull) return 0;
  if constexpr (std::is_floating_point_v<T>) {
    return TruncateToInt64(static_cast<double>(mValue));
  } else {
    return static_cast<int64_t>(mValue);
  }
}

template <class T, uint32_t kType, VALUE_CATEGORY kCategory>
String Value_Numeric<T, kType, kCategory>::get_String(int32_t maxLength) const {
  if (mIsNull) return String();
  String text;
  if constexpr (std::is_same_v<T, bool>) {
    // Digits rather than words; put_String reads them back through the number path.
    text = mValue ? L"1" : L"0";
  } else if constexpr (std::is_floating_point_v<T>) {
    text.append(static_cast<double>(mValue));
  } else {
    text.append(static_cast<int64_t>(mValue));
  }
  return maxLength < 0 ? text : text.left(maxLength);
}

template <class T, uint32_t kType, VALUE_CATEGORY kCategory>
void Value_Numeric<T, kType, kCategory>::put_String(const String& text) {
  if constexpr (std::is_same_v<T, bool>) {
    if (IsTrueWord(text)) {
      Set(1.0);
      return;
    }
    if (IsFalseWord(text)) {
      Set(0.0);
      return;
    }
  }
  // Whole numbers come first to keep all 64 bits. "3,7" is refused there, is parsed as 3.7 and
  // ends as 3 in an integer value.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    int64_t whole = 0;
    if (ParseWholeText(text.wstr(), whole)) {
      put_LLong(whole);
      return;
    }
  }
  double number = 0.0;
  if (!ParseNumberText(text.wstr(), number)) {
    mIsNull = true;  // a text without a number has no numeric value
    // Resets the number too, so no earlier value lingers behind the null mark.
    mValue = T{};
    return;
  }
  Set(number);
}

// The member templates are defined in this file, so a new numeric type needs its own line here or
// other files fail to link.
template class Value_Numeric<bool, kTypeBoolean, vcBoolean>;
template class Value_Numeric<uint8_t, kTypeByte, vcInteger>;
template class Value_Numeric<int16_t, kTypeShort, vcInteger>;
template class Value_Numeric<int32_t, kTypeLong, vcInteger>;
template class Value_Numeric<int64_t, kTypeLLong, vcInteger>;
template class Value_Numeric<double, kTypeDouble, vcReal>;

String Value_string::get_String(int32_t maxLength) const {
  if (mIsNull) return String();
  if (maxLength < 0 || static_cast<size_t>(maxLength) >= mText.size()) return String(mText);
  return String(mText.substr(0, static_cast<size_t>(maxLength)));
}

void Value_string::put_String(const String& text) { TakeText(std::wstring(text.wstr())); }

void Value_string::TakeText(std::wstring&& text) {
  mText = std::move(text);
  // A limit of 0 means none; a longer text is cut without notice.
  if (mMaxLength > 0 && mText.size() > mMaxLength) mText.resize(mMaxLength);
  mIsNull = false;
}

bool Value_string::get_Boolean() const {
  if (mIsNull) return false;
  // False words need no test of their own: they contain no number, so the parse below fails and
  // gives false.
  if (IsTrueWord(String(mText))) return true;
  double number = 0.0;
  return ParseNumberText(mText, number) && number != 0.0;
}

double Value_string::get_Double() const {
  double number = 0.0;
  return (!mIsNull && ParseNumberText(mText, number)) ? number : 0.0;
}

// Narrowed from 64 bits, so "3000000000" gives 2147483647.
int32_t Value_string::get_Long() const { return SaturateToInt32(get_LLong()); }

int64_t Value_string::get_LLong() const {
  if (mIsNull) return 0;
  // Borrows the integer value's rules: a whole number keeps all 64 bits, "12.7" gives 12, and a
  // text without a number leaves the reader null, which reads as 0.
  Value_llong reader;
  reader.put_String(String(mText));
  return reader.get_LLong();
}

// The count of a new object starts at 0 and smart_ptr takes the first reference, so the caller's
// pointer owns it.
smart_ptr<I_Value> CreateValueBoolean() { return smart_ptr<I_Value>(new Value_boolean); }
smart_ptr<I_Value> CreateValueByte() { return smart_ptr<I_Value>(new Value_byte); }
smart_ptr<I_Value> CreateValueShort() { return smart_ptr<I_Value>(new Value_short); }
smart_ptr<I_Value> CreateValueLong() { return smart_ptr<I_Value>(new Value_long); }
smart_ptr<I_Value> CreateValueLLong() { return smart_ptr<I_Value>(new Value_llong); }
smart_ptr<I_Value> CreateValueDouble() { return smart_ptr<I_Value>(new Value_double); }

}  // namespace fbl
