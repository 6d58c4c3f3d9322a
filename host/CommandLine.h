#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/OutputFormats.h"

namespace zrhost {

// What `zreport render` was asked to do.
struct RenderOptions {
  std::string definition;  // the report definition file
  std::string project;     // or a project file and the name of a report in it
  std::string report;
  std::string data;        // a connection URL or a SQLite file
  std::string query;       // the text of --query, or of the file --query-file names
  bool queryGiven = false;  // without one, a project's report takes its query item's query
  std::string output;
  const OutputFormat* format = nullptr;
  std::vector<std::pair<std::string, std::string>> parameters;  // in command-line order
  uint32_t firstPage = 1;
  uint32_t lastPage = 0;  // 0: the last page of the report
  bool log = false;     // print the whole report log, not only its problems
  bool strict = false;  // a problem in the report log fails the run
  // What the report may read besides the definition's folder and the current one, and
  // public web addresses.
  std::vector<std::string> allowedPaths;      // --allow-path, in command-line order
  std::vector<std::string> allowedAddresses;  // --allow-address
  bool offline = false;                       // --offline: no address is fetched
  int32_t zoom = 0;     // svg and pictures: the zoom in percent; 0 for none given
  // `zreport print`: the printer instead of an output file.
  bool print = false;
  std::string printer;  // empty: the system's default printer
  uint32_t copies = 0;  // 0: none given, the printer's own default
  std::string scriptOutput;      // where report scripts may write files; empty: nowhere
  std::vector<std::string> scriptPrinters;  // printers report scripts may print on; "*": any
  int64_t scriptTimeLimit = -1;  // milliseconds per script call; 0: none; -1: the engine's
  int64_t pageMemory = -1;       // MiB of finished pages kept in memory; -1: the engine's
};

// Reads the arguments after "render"; raises UsageError for anything it cannot take.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);
// The same after "print": --printer and --copies in place of the output options.
RenderOptions ParsePrintCommand(const std::vector<std::string>& args);
// "N", "N-M" or "N-" (to the last page); raises UsageError otherwise.
void ParsePageRange(const std::string& text, uint32_t& first, uint32_t& last);

}  // namespace zrhost
