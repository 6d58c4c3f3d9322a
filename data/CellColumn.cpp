#include "data/CellColumn.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/shared/DateValue.h"
#include "platform/shared/EngineLock.h"

namespace fbl::zsql {

namespace {

// A row's tag names the class its value is rebuilt as; kNullBit marks a null value of it.
enum Tag : uint8_t {
  kAbsent,    // a null pointer
  kKept,      // slot: index in mKept
  kBoolean,   // slot: the value's bytes, for the classes up to kDateTime
  kByte,
  kShort,
  kLong,
  kLLong,
  kDouble,
  kDate,
  kTime,
  kDateTime,
  kNarrowText,  // slot: offset in mTexts; one byte per character, all below 256
  kWideText,    // slot: offset in mTexts; a wchar_t per character
  kNullBit = 0x80,
};

// The engine's own value classes that rows can hold as bytes, in tag order from kBoolean.
template <class Visit>
bool VisitNumberClass(uint8_t tag, Visit&& visit) {
  switch (tag) {
    case kBoolean: visit(static_cast<Value_boolean*>(nullptr)); return true;
    case kByte: visit(static_cast<Value_byte*>(nullptr)); return true;
    case kShort: visit(static_cast<Value_short*>(nullptr)); return true;
    case kLong: visit(static_cast<Value_long*>(nullptr)); return true;
    case kLLong: visit(static_cast<Value_llong*>(nullptr)); return true;
    case kDouble: visit(static_cast<Value_double*>(nullptr)); return true;
    case kDate: visit(static_cast<Value_date*>(nullptr)); return true;
    case kTime: visit(static_cast<Value_time*>(nullptr)); return true;
    case kDateTime: visit(static_cast<Value_datetime*>(nullptr)); return true;
    default: return false;
  }
}

// The tag a value's type code suggests for the number classes, else 0.
uint8_t CandidateTag(uint32_t type) {
  switch (type) {
    case kTypeBoolean: return kBoolean;
    case kTypeByte: return kByte;
    case kTypeShort: return kShort;
    case kTypeLong: return kLong;
    case kTypeLLong: return kLLong;
    case kTypeDouble: return kDouble;
    case kTypeDate: return kDate;
    case kTypeTime: return kTime;
    case kTypeDateTime: return kDateTime;
    default: return 0;
  }
}

// The tag of a value's class when rows can hold it as bytes, else 0. The classes are final,
// so the type code picks the one candidate and the exact class confirms it (a foreign class
// may claim the same code); a cast tried class by class cost more than the copy.
uint8_t NumberTagOf(const I_Value& value) {
  const uint8_t tag = CandidateTag(value.get_Type());
  bool same = false;
  VisitNumberClass(tag, [&](auto* kind) {
    using Kind = std::remove_pointer_t<decltype(kind)>;
    static_assert(std::is_final_v<Kind>, "a derived class would pass for its base");
    same = typeid(value) == typeid(Kind);
  });
  if (!same) return 0;
  // A time's microseconds beyond its milliseconds live beside its bytes: such a value is kept whole.
  if (tag == kTime) return static_cast<const Value_time&>(value).get_SubMillisecondMicros() == 0 ? tag : 0;
  if (tag == kDateTime) return static_cast<const Value_datetime&>(value).get_SubMillisecondMicros() == 0 ? tag : 0;
  return tag;
}

bool IsEngineText(const I_Value& value) {
  static_assert(std::is_final_v<Value_string>, "a derived class would pass for its base");
  return value.get_Type() == kTypeString && typeid(value) == typeid(Value_string);
}

// The text get_String gives for a row of a whole-number class (its decimal digits; none
// when null), written straight into out; false for the other tags.
template <class T>
int64_t StoredWhole(uint64_t slot) {
  T number;
  std::memcpy(&number, &slot, sizeof number);
  return number;
}

bool WholeNumberText(uint8_t tag, uint64_t slot, bool isNull, std::wstring& out) {
  int64_t number = 0;
  switch (tag) {
    case kByte: number = StoredWhole<uint8_t>(slot); break;
    case kShort: number = StoredWhole<int16_t>(slot); break;
    case kLong: number = StoredWhole<int32_t>(slot); break;
    case kLLong: number = StoredWhole<int64_t>(slot); break;
    default: return false;
  }
  if (isNull) {
    out.clear();
    return true;
  }
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.resize(static_cast<size_t>(end - digits));
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<wchar_t>(digits[i]);
  return true;
}

bool Narrow(const wchar_t* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (static_cast<uint32_t>(text[i]) > 0xFF) return false;
  }
  return true;
}

}  // namespace

void ZCellColumn::Reserve(size_t rows) {
  mTags.reserve(rows);
  mSlots.reserve(rows);
}

void ZCellColumn::Append(const smart_ptr<I_Value>& value) {
  if (!value) {
    AppendRow(kAbsent, 0);
    return;
  }
  const uint8_t nullBit = value->get_IsNull() ? kNullBit : 0;
  if (const uint8_t tag = NumberTagOf(*value)) {
    uint64_t bits = 0;
    std::memcpy(&bits, value->begin(), std::min<size_t>(value->get_ByteLength(), sizeof bits));
    AppendRow(tag | nullBit, bits);
    return;
  }
  if (IsEngineText(*value)) {
    AppendTextRow(static_cast<const wchar_t*>(value->begin()), value->get_ByteLength() / sizeof(wchar_t), nullBit);
    return;
  }
  AppendRow(kKept, mKept.size());
  mKept.push_back(value);
}

void ZCellColumn::AppendWhole(int64_t number) {
  uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  AppendRow(kLLong, bits);
}

void ZCellColumn::AppendReal(double number) {
  uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  AppendRow(kDouble, bits);
}

void ZCellColumn::AppendText(const std::wstring& text) { AppendTextRow(text.data(), text.size(), 0); }

void ZCellColumn::AppendRow(uint8_t tag, uint64_t slot) {
  mTags.push_back(tag);
  mSlots.push_back(slot);
}

void ZCellColumn::AppendTextRow(const wchar_t* text, size_t length, uint8_t nullBit) {
  const bool narrow = Narrow(text, length);
  char* out = AppendTextRoom(narrow, length, nullBit);
  if (narrow) {
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(static_cast<uint8_t>(text[i]));
  } else {
    std::memcpy(out, text, length * sizeof(wchar_t));
  }
}

void ZCellColumn::AppendByteText(std::string_view bytes) {
  char* out = AppendTextRoom(true, bytes.size(), 0);
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
}

char* ZCellColumn::AppendTextRoom(bool narrow, size_t length, uint8_t nullBit) {
  AppendRow((narrow ? kNarrowText : kWideText) | nullBit, mTexts.size());
  const uint32_t count = static_cast<uint32_t>(length);
  const size_t at = mTexts.size();
  mTexts.resize(at + sizeof count + (narrow ? length : length * sizeof(wchar_t)));
  char* out = mTexts.data() + at;
  std::memcpy(out, &count, sizeof count);
  return out + sizeof count;
}

// A text row's characters, widened from one byte each when stored narrow.
void ZCellColumn::ReadText(uint8_t tag, uint64_t slot, std::wstring& out) const {
  uint32_t length = 0;
  std::memcpy(&length, mTexts.data() + slot, sizeof length);
  const char* chars = mTexts.data() + slot + sizeof length;
  out.resize(length);
  if (tag == kNarrowText) {
    for (uint32_t i = 0; i < length; ++i) out[i] = static_cast<wchar_t>(static_cast<uint8_t>(chars[i]));
  } else {
    std::memcpy(out.data(), chars, length * sizeof(wchar_t));
  }
}

smart_ptr<I_Value> ZCellColumn::ValueAt(size_t row) const {
  const uint8_t tag = mTags[row] & ~kNullBit;
  const bool isNull = (mTags[row] & kNullBit) != 0;
  const uint64_t slot = mSlots[row];
  if (tag == kAbsent) return nullptr;
  if (tag == kKept) return mKept[slot];
  smart_ptr<I_Value> value;
  if (VisitNumberClass(tag, [&](auto* kind) { value = smart_ptr<I_Value>(new std::remove_pointer_t<decltype(kind)>); })) {
    std::memcpy(value->begin(), &slot, std::min<size_t>(value->get_ByteLength(), sizeof slot));
  } else {
    std::wstring text;
    ReadText(tag, slot, text);
    auto* string = new Value_string;
    value = smart_ptr<I_Value>(string);
    string->TakeText(std::move(text));
  }
  value->put_IsNull(isNull);
  return value;
}

bool ZCellColumn::TextAt(size_t row, std::wstring& out) const {
  const uint8_t tag = mTags[row] & ~kNullBit;
  const bool isNull = (mTags[row] & kNullBit) != 0;
  const uint64_t slot = mSlots[row];
  if (tag == kAbsent) return false;
  if (tag == kKept) {
    StGlobalEngineLock lock;  // a value of another class may be anybody's
    out = std::move(mKept[slot]->get_String(-1).wstr());
    return true;
  }
  if (WholeNumberText(tag, slot, isNull, out)) return true;
  const bool number = VisitNumberClass(tag, [&](auto* kind) {
    std::remove_pointer_t<decltype(kind)> value;  // on the stack: nothing counts references to it
    std::memcpy(value.begin(), &slot, std::min<size_t>(value.get_ByteLength(), sizeof slot));
    value.put_IsNull(isNull);
    out = std::move(value.get_String(-1).wstr());
  });
  if (number) return true;
  if (isNull) {
    out.clear();  // a null text reads as none
  } else {
    ReadText(tag, slot, out);
  }
  return true;
}

void ZCellColumn::AppendBytes(const char* bytes, size_t size) {
  if (size > 0) mBytes.insert(mBytes.end(), bytes, bytes + size);
  mByteEnds.push_back(mBytes.size());
}

void ZCellColumn::PadBytes(size_t rows) {
  while (mByteEnds.size() < rows) mByteEnds.push_back(mBytes.size());
}

std::string_view ZCellColumn::BytesAt(size_t row) const {
  const uint64_t begin = row == 0 ? 0 : mByteEnds[row - 1];
  return std::string_view(mBytes.data() + begin, mByteEnds[row] - begin);
}

}  // namespace fbl::zsql
