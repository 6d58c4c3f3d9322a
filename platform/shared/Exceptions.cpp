/*
 * Joins an error's texts, or its code when all are empty, into one message at construction and
 * keeps it as 8-bit text for what(). The derived classes add only a type to catch by.
 */
#include "platform/shared/Exceptions.h"

namespace fbl {

xException::xException(uint32_t code, const String& text1, const String& text2, const String& text3,
                       const String& text4)
    : mCode(code), mTexts{text1, text2, text3, text4} {
  // Built here because what() is noexcept and hands out a bare pointer: the member keeps those
  // characters alive as long as the exception.
  mWhat = get_ErrorString().getBufferA();
}

xException::xException(uint32_t code, const char* text1, const char* text2, const char* text3,
                       const char* text4)
    : xException(code, String(text1, -1, "UTF-8"), String(text2, -1, "UTF-8"), String(text3, -1, "UTF-8"),
                 String(text4, -1, "UTF-8")) {}

// Out of line so the class's type information lives in the library, which keeps catching
// by type working across the library boundary.
xException::~xException() = default;
xReportError::~xReportError() = default;
xOSFileError::~xOSFileError() = default;
xConnectionError::~xConnectionError() = default;
xFeatureError::~xFeatureError() = default;

const String& xException::get_Text(int index) const {
  // Static, so the reference returned for an index outside 0 to 3 outlives the call.
  static const String empty;
  return index >= 0 && index < 4 ? mTexts[static_cast<size_t>(index)] : empty;
}

String xException::get_ErrorString() const {
  String out;
  for (const String& t : mTexts) {
    // An empty text adds no blank: "a", "", "b" gives "a b".
    if (t.isEmpty()) continue;
    if (!out.isEmpty()) out += L' ';
    out += t;
  }
  if (out.isEmpty()) {
    out = L"Error ";
    out.append(static_cast<int64_t>(mCode));
  }
  return out;
}

const char* xException::what() const noexcept { return mWhat.c_str(); }

}  // namespace fbl
