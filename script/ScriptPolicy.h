#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the host allows the scripts of every report: how long one call may run, how much
// memory one context may take, how deep the engine's own stack may grow, where
// report.printToDisk may write and which printers scripts may print on.
struct ZScriptLimits {
  uint32_t timeLimitMs = 30000;         // per call; 0: no limit
  size_t memoryLimit = 256u << 20;      // bytes per context
  size_t stackLimit = 256u << 10;       // bytes of the thread's stack below the outermost call
};

ZScriptLimits GetScriptLimits();
void SetScriptTimeLimit(uint32_t milliseconds);
// For runtimes made afterwards; 0 lifts the cap.
void SetScriptMemoryLimit(size_t bytes);

// report.printToDisk writes only inside the folder the host names; without one, nowhere.
struct ZScriptOutputPath {
  std::wstring folder;  // the allowed folder, with no link in it
  std::wstring inside;  // the file's path under it, with the links there were resolved
};
// Where to write the path: a relative one is taken inside that folder. Empty with the reason
// when it leads outside it (an absolute path elsewhere, "..", a link out). A link put along
// the path after this check is not followed by the write either (LT::WriteFileInside).
std::optional<ZScriptOutputPath> ScriptOutputPath(const std::wstring& path, std::wstring& reason);
void SetScriptOutputFolder(const std::wstring& folder);

// report.printToLocalPrinter and printToServerPrinter reach only the printers the host names
// ("*": every printer); without any, none. False with the reason for another printer.
bool IsScriptPrinterAllowed(const std::wstring& printer, std::wstring& reason);
void SetScriptPrinters(std::vector<std::wstring> printers);
