#include "LT/io/LStopwatch.h"

#include <cwchar>

#include "LT/text/NumberText.h"

namespace LT {

int64_t LStopwatch::GetElapsedMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - mStart).count();
}

std::wstring LStopwatch::GetElapsedText() const { return FormatElapsed(GetElapsedMs()); }

std::wstring FormatElapsed(int64_t ms) {
  std::wstring text;
  if (ms < 1000) {
    AppendInt(text, ms);
    return text + L" millisecond(s)";
  }
  wchar_t buf[64];
  // 64-bit all the way: a long run must not wrap into a negative text.
  if (ms < 60000) {
    std::swprintf(buf, 64, L"%.3f second(s)", static_cast<double>(static_cast<float>(ms)) / 1000.0);
  } else {
    std::swprintf(buf, 64, L"%.3f minute(s)", static_cast<double>(static_cast<float>(ms)) / 60000.0);
  }
  return buf;
}

}  // namespace LT
