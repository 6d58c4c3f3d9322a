#include "script/ScriptPolicy.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "include/zreport/ScriptPolicy.h"

namespace {

std::atomic<uint32_t> gTimeLimitMs{ZScriptLimits().timeLimitMs};
std::atomic<size_t> gMemoryLimit{ZScriptLimits().memoryLimit};
std::mutex gFolderMutex;
std::filesystem::path gOutputFolder;  // canonical; empty: nowhere

// The path with every link of its existing part resolved, so ".." and links cannot lead out.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  return error ? std::filesystem::path() : resolved;
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing separator of a folder path
    if (p == path.end() || *p != *f) return false;
  }
  return p != path.end();
}

}  // namespace

ZScriptLimits GetScriptLimits() {
  ZScriptLimits limits;
  limits.timeLimitMs = gTimeLimitMs.load(std::memory_order_relaxed);
  limits.memoryLimit = gMemoryLimit.load(std::memory_order_relaxed);
  return limits;
}

void SetScriptTimeLimit(uint32_t milliseconds) { gTimeLimitMs.store(milliseconds, std::memory_order_relaxed); }

void SetScriptMemoryLimit(size_t bytes) { gMemoryLimit.store(bytes, std::memory_order_relaxed); }

bool IsScriptOutputAllowed(const std::wstring& path, std::wstring& reason) {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  if (gOutputFolder.empty()) {
    reason = L"Scripts may not write files here: the host allows no folder for them";
    return false;
  }
  if (!IsInside(Resolved(path), gOutputFolder)) {
    reason = L"Scripts may write files only inside " + gOutputFolder.wstring();
    return false;
  }
  return true;
}

void SetScriptOutputFolder(const std::wstring& folder) {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  gOutputFolder = folder.empty() ? std::filesystem::path() : Resolved(folder);
}

namespace fbl::zsql {

void ZReport_SetScriptTimeLimit(uint32_t milliseconds) { SetScriptTimeLimit(milliseconds); }

void ZReport_SetScriptOutputFolder(const fbl::String& folder) { SetScriptOutputFolder(folder.wstr()); }

}  // namespace fbl::zsql
