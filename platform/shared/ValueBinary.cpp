/*
 * Converts a byte value to hexadecimal text and back, and copies its raw bytes in and out.
 * put_String, put_Bytes and Clear each set the bytes and the null flag together, and a text that
 * is not whole pairs of hex digits ends in Clear.
 */
#include "platform/shared/ValueBinary.h"

#include <algorithm>
#include <cstring>

#include "platform/shared/InterfaceTable.h"

namespace fbl {
namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

void* Value_binary::QueryInterface(uint32_t id) const {
  static const INTERFACE_ITEM table[] = {{I_ValueBinary::kInterfaceId, InterfaceOffset<I_ValueBinary>(this)},
                                         {0, 0}};
  return InterfaceTableQueryInterface(this, table, id);
}

String Value_binary::get_String(int32_t maxLength) const {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  if (mIsNull) return String();
  std::wstring text;
  text.reserve(mBytes.size() * 2);
  for (char byte : mBytes) {
    // Where char is signed, 0xF0 would shift to a negative index; as unsigned it gives 'f' and
    // '0'.
    const auto b = static_cast<unsigned char>(byte);
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  }
  // The limit counts digits, not bytes: 3 cuts "0aff" to "0af", which put_String would refuse.
  if (maxLength >= 0 && static_cast<size_t>(maxLength) < text.size()) text.resize(static_cast<size_t>(maxLength));
  return String(std::move(text));
}

void Value_binary::put_String(const String& text) {
  const std::wstring& digits = text.wstr();
  std::vector<char> bytes;
  bytes.reserve(digits.size() / 2);
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    const int hi = HexDigit(digits[i]);
    const int lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  // An odd or bad digit leaves too few pairs: "0af" gives one byte, and 2 is not 3. An empty text
  // passes and gives an empty value that is not null.
  if (bytes.size() * 2 != digits.size()) {
    Clear();  // not a byte text
    return;
  }
  mBytes = std::move(bytes);
  mIsNull = false;
}

void Value_binary::CopyBytesOut(char* buffer, uint32_t length) const {
  const size_t count = std::min<size_t>(length, mBytes.size());
  if (count > 0) std::memcpy(buffer, mBytes.data(), count);
}

void Value_binary::put_Bytes(const void* bytes, uint32_t size) {
  const auto* first = static_cast<const char*>(bytes);
  // A null pointer counts as size 0, whatever size says.
  mBytes.assign(first, first + (bytes ? size : 0));
  mIsNull = false;
}

void Value_binary::Clear() {
  mBytes.clear();
  mIsNull = true;
}

}  // namespace fbl
