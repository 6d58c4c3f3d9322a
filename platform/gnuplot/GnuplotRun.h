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
  std::string errors;     // what gnuplot wrote to its error stream for the chart (cut at 64 KiB)
};

// Runs the commands in the program's one gnuplot process, started on first use and kept for
// the next chart; a chart that ends it (time-out, "exit", a broken stream) gets a new one for
// the next. The process: commands on its stdin from us, stdout on /dev/null, its error stream
// read by us, a private HOME and working folder (removed with the process) holding the script
// and the forwarder, LC_NUMERIC=C with the caller's other locale settings, no GNUTERM. A
// process that dies never signals the host: what is written to it is written with SIGPIPE
// blocked in this thread. The host's own locale is never touched. Terminal calls happen on
// the calling thread. Calls must not overlap: the caller serialises them.
GnuplotRunResult RunGnuplot(const GnuplotRunRequest& request, I_GnuplotTerminal& terminal);
// Ends the process (the next run starts a new one).
void StopGnuplot();

// The gnuplot program that runs, a path or a name looked up in PATH.
const char* GnuplotProgram();
