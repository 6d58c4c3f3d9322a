#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

class I_ControlReport;

// The files and addresses a control could not read, each logged once: a report of many
// records names every missing picture, not only the first, and one of thousands stops
// after a hundred with a line that says so.
class ZSourceProblemLog {
 public:
  // Logs "<control>: <problem>" the first time `source` has a problem.
  void Log(I_ControlReport& owner, const std::wstring& control, const std::wstring& source,
           const std::wstring& problem);

  static constexpr size_t kMaxLogged = 100;

 private:
  std::unordered_set<std::wstring> mLogged;
  bool mCut = false;
};
