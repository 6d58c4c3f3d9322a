#include "host/Text.h"

#include "platform/shared/Exceptions.h"
#include "platform/shared/String.h"

namespace zrhost {

std::wstring Widen(const std::string& utf8) {
  return fbl::String(utf8.data(), static_cast<int32_t>(utf8.size()), "UTF-8").wstr();
}

std::string Narrow(const std::wstring& text) { return fbl::String(text).getBufferA("UTF-8"); }

std::string DescribeError(const std::exception& error) {
  if (const auto* engine = dynamic_cast<const fbl::xException*>(&error)) {
    std::string text = Narrow(engine->get_ErrorString().wstr());
    const std::string code = std::to_string(engine->get_ErrorCode());
    if (engine->get_ErrorCode() != 0 && text != "Error " + code) text += " (error " + code + ")";
    return text;
  }
  return error.what();
}

}  // namespace zrhost
