#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/shared/Export.h"
#include "platform/shared/String.h"

namespace fbl {

// The error family of the product libraries: a numeric code and up to four texts.
class FBL_API xException : public std::exception {
 public:
  explicit xException(uint32_t code = 0, const String& text1 = String(), const String& text2 = String(),
                      const String& text3 = String(), const String& text4 = String());
  // 8-bit texts are UTF-8.
  xException(uint32_t code, const char* text1, const char* text2 = nullptr, const char* text3 = nullptr,
             const char* text4 = nullptr);
  ~xException() override;

  uint32_t get_ErrorCode() const { return mCode; }
  const String& get_Text(int index) const;  // 0..3; empty past the texts given
  // The texts given, joined by blanks; "Error <code>" when there is none.
  String get_ErrorString() const;
  const char* what() const noexcept override;

 private:
  uint32_t mCode;
  std::array<String, 4> mTexts;
  std::string mWhat;
};

class FBL_API xReportError : public xException {
 public:
  using xException::xException;
  ~xReportError() override;
};

class FBL_API xOSFileError : public xException {
 public:
  using xException::xException;
  ~xOSFileError() override;
};

class FBL_API xConnectionError : public xException {
 public:
  using xException::xException;
  ~xConnectionError() override;
};

class FBL_API xFeatureError : public xException {
 public:
  using xException::xException;
  ~xFeatureError() override;
};

}  // namespace fbl
