/*
 * Converts between UTF-8 and the engine's wide text, and words errors for the user. A dynamic_cast
 * to fbl::xException tells the engine's errors, which carry a text and a code, from others, which
 * give what(). Both DescribeError forms build on the same two helpers, and the second falls back
 * on the first.
 */
#include "host/Text.h"

#include "platform/shared/Exceptions.h"
#include "platform/shared/String.h"

namespace zrhost {

std::wstring Widen(const std::string& utf8) {
  return fbl::String(utf8.data(), static_cast<int32_t>(utf8.size()), "UTF-8").wstr();
}

std::string Narrow(const std::wstring& text) { return fbl::String(text).getBufferA("UTF-8"); }

namespace {

std::string ErrorText(const std::exception& error) {
  const auto* engine = dynamic_cast<const fbl::xException*>(&error);
  return engine ? Narrow(engine->get_ErrorString().wstr()) : error.what();
}

std::string ErrorCode(const std::exception& error) {
  const auto* engine = dynamic_cast<const fbl::xException*>(&error);
  // Empty stands for no code: an exception from elsewhere, or an engine error with code 0.
  return engine && engine->get_ErrorCode() != 0 ? std::to_string(engine->get_ErrorCode()) : std::string();
}

// Whether a line of the text ends with the error's text, as a log entry that reports it does.
bool EndsALine(const std::string& shown, const std::string& text) {
  // A match with more text after it on its line does not count. For "disk" in "disk full\ndisk"
  // the match at 0 is followed by a blank, and the one at 10 ends the text.
  for (size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1)) {
    const size_t end = at + text.size();
    if (end == shown.size() || shown[end] == '\n') return true;
  }
  return false;
}

}  // namespace

std::string DescribeError(const std::exception& error) {
  std::string text = ErrorText(error);
  const std::string code = ErrorCode(error);
  // A text of "Error 12" with code 12 already tells the code, so nothing is added.
  if (!code.empty() && text != "Error " + code) text += " (error " + code + ")";
  return text;
}

std::string DescribeError(const std::exception& error, const std::string& shown) {
  const std::string text = ErrorText(error);
  // An empty text would match at the end of whatever was shown, so it is ruled out first.
  if (text.empty() || !EndsALine(shown, text)) return DescribeError(error);
  const std::string code = ErrorCode(error);
  return "the run stopped at the error the report log shows" + (code.empty() ? std::string() : " (error " + code + ")");
}

}  // namespace zrhost
