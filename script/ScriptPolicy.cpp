#include "script/ScriptPolicy.h"

#include <algorithm>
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
std::mutex gPrinterMutex;
std::vector<std::wstring> gPrinters;  // by name; empty: none
const std::wstring kEveryPrinter = L"*";

// The allowed printers for a refusal, under gPrinterMutex.
std::wstring AllowedList() {
  std::wstring list;
  for (const std::wstring& name : gPrinters) list += (list.empty() ? L"\"" : L", \"") + name + L"\"";
  return list;
}

// The path with every link of its existing part resolved, so ".." and links cannot lead out.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  return error ? std::filesystem::path() : resolved;
}

// A link along a resolved path: Resolved follows every link that leads somewhere, so one left
// there leads nowhere yet, and writing through it would make its target, wherever that is.
bool HasDanglingLink(const std::filesystem::path& resolved) {
  std::error_code error;
  std::filesystem::path part;
  for (const std::filesystem::path& name : resolved) {
    part /= name;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(part, error))) return true;
  }
  return false;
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

std::optional<ZScriptOutputPath> ScriptOutputPath(const std::wstring& path, std::wstring& reason) {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  if (gOutputFolder.empty()) {
    reason = L"Scripts may not write files here: the host allows no folder for them";
    return std::nullopt;
  }
  // The folder is the scripts' only place, so a name alone means one in it.
  const std::filesystem::path resolved = Resolved(gOutputFolder / std::filesystem::path(path));
  if (!IsInside(resolved, gOutputFolder) || HasDanglingLink(resolved)) {
    reason = L"Scripts may write files only inside " + gOutputFolder.wstring();
    return std::nullopt;
  }
  return ZScriptOutputPath{gOutputFolder.wstring(), resolved.lexically_relative(gOutputFolder).wstring()};
}

void SetScriptOutputFolder(const std::wstring& folder) {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  gOutputFolder = folder.empty() ? std::filesystem::path() : Resolved(folder);
}

bool IsScriptPrinterAllowed(const std::wstring& printer, std::wstring& reason) {
  std::lock_guard<std::mutex> lock(gPrinterMutex);
  if (std::find(gPrinters.begin(), gPrinters.end(), printer) != gPrinters.end()) return true;
  if (std::find(gPrinters.begin(), gPrinters.end(), kEveryPrinter) != gPrinters.end()) return true;
  reason = gPrinters.empty() ? L"Scripts may not print here: the host allows no printer for them"
                             : L"Scripts may not print on \"" + printer + L"\": the host allows them only " + AllowedList();
  return false;
}

void SetScriptPrinters(std::vector<std::wstring> printers) {
  std::lock_guard<std::mutex> lock(gPrinterMutex);
  gPrinters = std::move(printers);
}

namespace fbl::zsql {

void ZReport_SetScriptTimeLimit(uint32_t milliseconds) { SetScriptTimeLimit(milliseconds); }

void ZReport_SetScriptOutputFolder(const fbl::String& folder) { SetScriptOutputFolder(folder.wstr()); }

void ZReport_SetScriptPrinters(const std::vector<fbl::String>& printers) {
  std::vector<std::wstring> names;
  for (const fbl::String& name : printers) names.push_back(name.wstr());
  SetScriptPrinters(std::move(names));
}

}  // namespace fbl::zsql
