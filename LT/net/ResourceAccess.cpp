#include "LT/net/ResourceAccess.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "LT/image/PictureLimits.h"
#include "LT/io/RegularFile.h"
#include "LT/net/DownloadURL.h"
#include "LT/text/Utf8.h"

namespace LT {
namespace {

using Clock = std::chrono::steady_clock;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// A relative path names a file beside what named it (the definition's folder, as the host
// says), wherever the program runs from; one that is not there is still looked for in the
// current folder, where it was taken from before.
std::string RealPathFromBase(const ResourcePolicy& policy, const std::string& path) {
  if (!policy.baseFolder.empty() && !path.empty() && path.front() != '/') {
    std::string real = RealPath(policy.baseFolder + "/" + path);
    if (!real.empty()) return real;
  }
  return RealPath(path);
}

}  // namespace

ResourceAccess::ResourceAccess(Log log) : mLog(std::move(log)), mPolicy(GetResourcePolicy()) {}

void ResourceAccess::StartRun() {
  mPolicy = GetResourcePolicy();
  mFetchedMs = 0;
  mBudgetLogged = false;
  mLogged.clear();
}

std::vector<uint8_t> ResourceAccess::Read(const std::wstring& source) {
  return IsWebAddress(source) ? Fetch(source) : ReadFile(source);
}

std::vector<uint8_t> ResourceAccess::ReadFile(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  const std::string real = RealPathFromBase(mPolicy, ToUtf8String(path));
  if (real.empty()) return bytes;  // nothing there: as quiet as any picture that is missing
  if (!MayReadFile(mPolicy, real)) {
    Refuse(L"The file " + Quoted(path) + L" is not read: it is outside the folders files may come from");
    return bytes;
  }
  switch (ReadRegularFile(real, kMaxPictureFileBytes, bytes)) {
    case FileReadResult::kNotRegular: Refuse(L"The file " + Quoted(path) + L" is not read: it is no regular file"); break;
    case FileReadResult::kTooLarge:
      Refuse(L"The file " + Quoted(path) + L" is not read: it holds more than " +
             std::to_wstring(kMaxPictureFileBytes >> 20) + L" MB");
      break;
    default: break;
  }
  return bytes;
}

std::vector<uint8_t> ResourceAccess::Fetch(const std::wstring& address) {
  std::vector<uint8_t> bytes;
  if (!mPolicy.fetch) {
    Refuse(L"The address " + Quoted(address) + L" is not fetched: fetching addresses is off");
    return bytes;
  }
  const uint64_t budgetMs = uint64_t{mPolicy.fetchSeconds} * 1000;
  if (mFetchedMs >= budgetMs) {
    if (!mBudgetLogged && mLog) {
      mLog(L"Addresses are not fetched any more: this run's " + std::to_wstring(mPolicy.fetchSeconds) +
           L" s for fetching are used up");
    }
    mBudgetLogged = true;
    return bytes;
  }
  // Each fetch gets what remains of the run's time, never more than its own limits.
  DownloadLimits limits;
  const long remaining = static_cast<long>(std::min<uint64_t>(budgetMs - mFetchedMs, LONG_MAX));
  limits.totalTimeoutMs = std::min(limits.totalTimeoutMs, remaining);
  limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, remaining);
  DownloadRefusal refusal;
  const Clock::time_point start = Clock::now();
  const bool fetched = DownloadURL(bytes, address, L"", L"", L"", limits, mPolicy, &refusal);
  mFetchedMs += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  if (!refusal.address.empty()) {
    Refuse(L"The address " + Quoted(address) + L" is not fetched: it leads to " + FromUtf8(refusal.address) +
           L", in a range the resource policy refuses");
  }
  if (!fetched) bytes.clear();  // what arrived before the failure is no picture
  return bytes;
}

// Each refusal once; past a hundred different ones, one line says the rest go unlogged.
void ResourceAccess::Refuse(const std::wstring& text) {
  if (!mLog || mLogged.size() > kMaxLoggedRefusals || !mLogged.insert(text).second) return;
  mLog(mLogged.size() > kMaxLoggedRefusals ? L"Further refusals of files and addresses are not logged" : text);
}

}  // namespace LT
