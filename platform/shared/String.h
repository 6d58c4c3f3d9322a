#pragma once

#include <cstdint>
#include <string>

#include "platform/shared/Export.h"

namespace fbl {

// The shared-types library's text: one code point per wide character, like the rest of the
// program, so moving between it and std::wstring never converts.
class FBL_API String {
 public:
  String() = default;
  String(const wchar_t* text);                     // NOLINT: made from literals everywhere
  String(const wchar_t* text, int32_t length);     // length -1: up to the terminating 0
  String(const std::wstring& text);                // NOLINT
  String(std::wstring&& text) noexcept;            // NOLINT
  // 8-bit text in a character set: "UTF-8"/"UTF8" decode UTF-8, anything else is Latin-1. A
  // null text is empty.
  String(const char* text, int32_t length, const char* charset);

  const wchar_t* c_str() const { return mText.c_str(); }
  int32_t length() const { return static_cast<int32_t>(mText.size()); }
  bool isEmpty() const { return mText.empty(); }
  const std::wstring& wstr() const { return mText; }
  std::wstring& wstr() { return mText; }

  String left(int32_t count) const;
  String mid(int32_t start, int32_t count = -1) const;
  int32_t find(const String& needle, int32_t from = 0) const;  // -1 when absent
  int32_t find(wchar_t c, int32_t from = 0) const;
  String& trim();
  String& toUpper();
  String& toLower();
  int compare(const String& other) const { return mText.compare(other.mText); }

  // The text in an 8-bit encoding ("UTF-8"/"UTF8", else Latin-1 with '?' for the rest).
  std::string getBufferA(const char* encoding = "UTF-8") const;

  // A copy with every `quote` doubled, for pasting between quotes in SQL.
  String escape(wchar_t quote = L'\'') const;

  String& operator+=(const String& other) { mText += other.mText; return *this; }
  String& operator+=(wchar_t c) { mText += c; return *this; }
  String& append(int64_t number);
  String& append(double number);  // shortest text that reads back, '.' as decimal point

  friend bool operator==(const String& a, const String& b) { return a.mText == b.mText; }
  friend bool operator<(const String& a, const String& b) { return a.mText < b.mText; }
  friend String operator+(String a, const String& b) { a += b; return a; }

 private:
  std::wstring mText;
};

// Character-set conversion between 8-bit texts and String.
class FBL_API I_Converter {
 public:
  virtual ~I_Converter() = default;
  virtual String ToUnicode(const char* text, int32_t length) const = 0;  // -1: to the 0
  virtual std::string FromUnicode(const String& text) const = 0;
};

FBL_API const I_Converter& GetConverter_UTF8();

// 8-bit text in a character set to wide text (length -1: up to the terminating 0).
FBL_API String StToUTF16(const char* text, int32_t length, const char* charset);

}  // namespace fbl
