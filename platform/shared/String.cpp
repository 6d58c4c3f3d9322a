/*
 * Implements the wide text class on std::wstring, with its conversions from and to 8-bit text.
 * Decoding runs through Decode8, whether it starts from a constructor, the converter object or
 * StToUTF16, and getBufferA is the way back. Trimming, case changes and append edit the text in
 * place and return it for chaining, while left, mid and escape give new strings.
 */
#include "platform/shared/String.h"

#include <charconv>
#include <cwctype>
#include <strings.h>

#include "platform/shared/Utf8Codec.h"

namespace fbl {
namespace {

bool IsUtf8Name(const char* charset) {
  // A null name is not UTF-8 here, so Decode8 reads it as Latin-1; getBufferA, in contrast, takes
  // null as UTF-8.
  return charset && (strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "UTF8") == 0);
}

size_t ByteLength(const char* text, int32_t length) {
  if (!text) return 0;
  // A length that is not negative is taken as it is, so zeros inside the text are kept.
  return length < 0 ? std::char_traits<char>::length(text) : static_cast<size_t>(length);
}

std::wstring Decode8(const char* text, int32_t length, const char* charset) {
  std::wstring out;
  const size_t n = ByteLength(text, length);
  if (IsUtf8Name(charset)) {
    utf8::Decode(text, n, out);
  } else {
    out.reserve(n);
    // Without the unsigned cast a signed char such as 0xE9 would be sign-extended instead of
    // becoming U+00E9.
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(text[i]));
  }
  return out;
}

class Utf8Converter final : public I_Converter {
 public:
  String ToUnicode(const char* text, int32_t length) const override {
    return String(Decode8(text, length, "UTF-8"));
  }
  std::string FromUnicode(const String& text) const override { return text.getBufferA("UTF-8"); }
};

}  // namespace

String::String(const wchar_t* text) : mText(text ? text : L"") {}

String::String(const wchar_t* text, int32_t length) {
  if (text) mText = length < 0 ? std::wstring(text) : std::wstring(text, static_cast<size_t>(length));
}

String::String(const std::wstring& text) : mText(text) {}

String::String(std::wstring&& text) noexcept : mText(std::move(text)) {}

String::String(const char* text, int32_t length, const char* charset)
    : mText(Decode8(text, length, charset)) {}

String String::left(int32_t count) const {
  if (count <= 0) return String();
  return String(mText.substr(0, static_cast<size_t>(count)));
}

String String::mid(int32_t start, int32_t count) const {
  if (start < 0) start = 0;
  // Must come before substr, which throws for a start past the end.
  if (static_cast<size_t>(start) >= mText.size()) return String();
  const size_t n = count < 0 ? std::wstring::npos : static_cast<size_t>(count);
  return String(mText.substr(static_cast<size_t>(start), n));
}

int32_t String::find(const String& needle, int32_t from) const {
  if (from < 0) from = 0;
  // A start past the end finds nothing and gives -1; an empty needle is found at `from` itself.
  const size_t at = mText.find(needle.mText, static_cast<size_t>(from));
  return at == std::wstring::npos ? -1 : static_cast<int32_t>(at);
}

int32_t String::find(wchar_t c, int32_t from) const {
  if (from < 0) from = 0;
  const size_t at = mText.find(c, static_cast<size_t>(from));
  return at == std::wstring::npos ? -1 : static_cast<int32_t>(at);
}

String& String::trim() {
  // The end is cut first and bounds the second loop, so a text of blanks alone becomes empty.
  size_t end = mText.size();
  while (end > 0 && std::iswspace(static_cast<wint_t>(mText[end - 1]))) --end;
  size_t begin = 0;
  while (begin < end && std::iswspace(static_cast<wint_t>(mText[begin]))) ++begin;
  mText = mText.substr(begin, end - begin);
  return *this;
}

String& String::toUpper() {
  // Maps one character to one by the C locale, so the length never changes.
  for (auto& c : mText) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}

String& String::toLower() {
  for (auto& c : mText) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return *this;
}

std::string String::getBufferA(const char* encoding) const {
  std::string out;
  if (!encoding || IsUtf8Name(encoding)) {
    utf8::Encode(mText.data(), mText.size(), out);
    return out;
  }
  out.reserve(mText.size());
  // U+00E9 becomes the byte 0xE9, while U+20AC has no Latin-1 byte and becomes '?'.
  for (wchar_t c : mText) out.push_back(static_cast<uint32_t>(c) < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

String String::escape(wchar_t quote) const {
  std::wstring out;
  out.reserve(mText.size() + 8);
  for (wchar_t c : mText) {
    out.push_back(c);
    // O'Neil becomes O''Neil; the enclosing quotes are left to the caller.
    if (c == quote) out.push_back(c);
  }
  return String(std::move(out));
}

String& String::append(int64_t number) {
  // The longest int64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, number);
  mText.append(buf, res.ptr);
  return *this;
}

String& String::append(double number) {
  // The shortest form of a double takes at most 24 characters, such as -2.2250738585072014e-308.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, number);
  mText.append(buf, res.ptr);
  return *this;
}

const I_Converter& GetConverter_UTF8() {
  // Built on the first call; it has no state, so all callers can share it.
  static const Utf8Converter converter;
  return converter;
}

String StToUTF16(const char* text, int32_t length, const char* charset) {
  return String(text, length, charset);
}

}  // namespace fbl
