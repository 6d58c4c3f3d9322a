#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "LT/net/ResourcePolicy.h"

namespace LT {

// One report run's reading of the files and web addresses its definition and data name,
// under the process's resource policy: what the policy refuses is logged once, and once the
// run's time for fetching is used up no address is fetched any more (said once too).
// One thread at a time uses it.
class ResourceAccess {
 public:
  using Log = std::function<void(const std::wstring&)>;

  explicit ResourceAccess(Log log = {});

  // A new run: the policy as the host set it now, the whole time for fetching again.
  void StartRun();
  // The bytes behind a source: an http or https address (in any case) or a file path; empty
  // when there is nothing there or the policy refuses it.
  std::vector<uint8_t> Read(const std::wstring& source);

  const ResourcePolicy& policy() const { return mPolicy; }

 private:
  std::vector<uint8_t> ReadFile(const std::wstring& path);
  std::vector<uint8_t> Fetch(const std::wstring& address);
  void Refuse(const std::wstring& text);

  static constexpr size_t kMaxLoggedRefusals = 100;

  Log mLog;
  ResourcePolicy mPolicy;
  uint64_t mFetchedMs = 0;  // spent on fetches this run
  bool mBudgetLogged = false;
  std::unordered_set<std::wstring> mLogged;
};

}  // namespace LT
