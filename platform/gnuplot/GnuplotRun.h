#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gnuplot/GnuplotTerminal.h"

// One gnuplot program run for one chart, drawing through a terminal of ours.
struct GnuplotRunRequest {
  // Commands, one per line of the script file; gnuplot stops at the first that fails.
  std::vector<std::string> commands;
  int32_t width = 0;   // pixels
  int32_t height = 0;
  int32_t vChar = 240;  // character sizes of the default font, in grid units
  int32_t hChar = 120;
  std::chrono::milliseconds timeout{std::chrono::seconds(20)};
};

struct GnuplotRunResult {
  bool started = false;   // false: the program could not be run (see errors)
  bool timedOut = false;  // killed at the time-out
  bool streamBroken = false;
  int exitStatus = -1;    // the exit code, or -1 when killed or never started
  std::string errors;     // what gnuplot wrote to its error stream (cut at 64 KiB)
};

// The child: stdin and stdout on /dev/null, its error stream read by us, a private HOME and
// working folder (removed afterwards) holding the script and the forwarder, LC_NUMERIC=C with
// the caller's other locale settings, no GNUTERM; killed at the time-out. A child that dies
// never signals the host: replies to it are written with SIGPIPE blocked in this thread.
// The host's own locale is never touched. Terminal calls happen on the calling thread.
GnuplotRunResult RunGnuplot(const GnuplotRunRequest& request, I_GnuplotTerminal& terminal);

// The gnuplot program that runs, a path or a name looked up in PATH.
const char* GnuplotProgram();
