#pragma once

#include <ctime>
#include <string>

namespace LT {

// The current local time.
struct tm GetLocalTime();
// strftime of the time; an invalid format (an unknown conversion) or a result longer than
// 1023 bytes gives an empty text.
std::wstring FormatTime(const struct tm& time, const char* format);

}  // namespace LT
