#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/Value.h"

namespace fbl::zsql {

// One column of a cached query result, held compactly: per row a tag byte and an 8-byte slot
// (a number's bits, or where its text starts in the column's text store), instead of a value
// object per cell. Reading a row builds a fresh value of the stored class with the stored
// contents, so callers see the same types, NULLs and texts as the values that were added.
// Values of another class than the engine's own numbers, dates and texts are kept as they
// were given. A column may also keep a byte string per row (binary cells).
class ZCellColumn {
 public:
  // Room for this many rows of values.
  void Reserve(size_t rows);
  // Appends a row; a null pointer is kept as a row whose value is a null pointer.
  void Append(const smart_ptr<I_Value>& value);
  // Append of a value of the engine's 64-bit whole number, double or text class holding the
  // given contents (not null), without the value made first.
  void AppendWhole(int64_t number);
  void AppendReal(double number);
  void AppendText(const std::wstring& text);
  // AppendText of the text whose characters are these bytes, one each (the UTF-8 decoder
  // reads a text without lead bytes of 0xC0 and above so).
  void AppendByteText(std::string_view bytes);
  size_t Count() const { return mTags.size(); }
  // The value of a row below Count(); may be null (see Append).
  smart_ptr<I_Value> ValueAt(size_t row) const;
  // The text ValueAt(row)->get_String(-1) gives, without making the value on the heap; false
  // (out untouched) for a row whose value is a null pointer.
  bool TextAt(size_t row, std::wstring& out) const;

  // The bytes of the next byte row; rows are counted apart from the values.
  void AppendBytes(const char* bytes, size_t size);
  // Adds empty byte rows until there are `rows`.
  void PadBytes(size_t rows);
  size_t ByteRowCount() const { return mByteEnds.size(); }
  std::string_view BytesAt(size_t row) const;

 private:
  void AppendRow(uint8_t tag, uint64_t slot);
  void AppendTextRow(const wchar_t* text, size_t length, uint8_t nullBit);
  // Appends a text row of `length` characters and gives where its characters go.
  char* AppendTextRoom(bool narrow, size_t length, uint8_t nullBit);
  void ReadText(uint8_t tag, uint64_t slot, std::wstring& out) const;

  std::vector<uint8_t> mTags;
  std::vector<uint64_t> mSlots;
  std::vector<char> mTexts;                 // texts, each after its length in characters
  std::vector<smart_ptr<I_Value>> mKept;    // values of other classes, in order
  std::vector<char> mBytes;
  std::vector<uint64_t> mByteEnds;          // where each byte row ends in mBytes
};

}  // namespace fbl::zsql
