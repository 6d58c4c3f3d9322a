#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace LT {

// Measures time for the report log ("Preprocess all pages: ...").
class LStopwatch {
 public:
  LStopwatch() : mStart(std::chrono::steady_clock::now()) {}
  int64_t GetElapsedMs() const;
  std::wstring GetElapsedText() const;

 private:
  std::chrono::steady_clock::time_point mStart;
};

// '750 millisecond(s)', '1.500 second(s)', '1.500 minute(s)'.
std::wstring FormatElapsed(int64_t milliseconds);

}  // namespace LT
