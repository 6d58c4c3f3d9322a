#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the host allows the scripts of every report: how long one call may run, how much
// memory one context may take, how deep the engine's own stack may grow, and where
// report.printToDisk may write.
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
// False with the reason when the path is outside it.
bool IsScriptOutputAllowed(const std::wstring& path, std::wstring& reason);
void SetScriptOutputFolder(const std::wstring& folder);
