#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gnuplot/GnuplotRun.h"

namespace LT {
class LCairoDC;
}

// Runs one chart script into a cairo drawing context: a gnuplot process draws through the
// chart terminal onto the context's cairo context, inside a saved state, so the context's
// matrix, clip and line settings are as before afterwards. One chart runs at a time in the
// process: the terminal's backend state is the run's and gnuplot's font answers come to the
// thread that runs.
class ChartRenderer {
 public:
  ChartRenderer(LT::LCairoDC& dc, int32_t width, int32_t height) : mDC(dc), mWidth(width), mHeight(height) {}

  // The chart's top-left corner in the context's coordinates (the context's origin is added).
  void SetPosition(int32_t x, int32_t y) {
    mX = x;
    mY = y;
  }
  void SetTimeout(std::chrono::milliseconds timeout) { mTimeout = timeout; }
  // The time-out renderers start with (20 s unless changed); a script still running then is
  // killed.
  static void SetDefaultTimeout(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds GetDefaultTimeout();

  // gnuplot's own messages and the run's fate are in the result; nothing is thrown.
  GnuplotRunResult Render(const std::wstring& script);

  // The commands of a script: "reset session" first (no setting, variable or function of an
  // earlier chart carries over), then each line (empty lines kept, none after a
  // final line feed) with ";" appended, in UTF-8.
  static std::vector<std::string> PrepareScript(const std::wstring& script);

 private:
  LT::LCairoDC& mDC;
  int32_t mWidth;
  int32_t mHeight;
  int32_t mX = 0;
  int32_t mY = 0;
  std::chrono::milliseconds mTimeout = GetDefaultTimeout();
};
