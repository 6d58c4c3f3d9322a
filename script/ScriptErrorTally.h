#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The run-time script errors of one page generation. A script that fails on one record
// mostly fails the same way on every record after it, so each distinct error (by script and
// text) is logged the first time it comes and only counted after; the end of the run says,
// naming the script, how often each came. Past kDistinct different errors the rest are only
// counted, so no run fills the log (and memory) with them. Outside a run every error is
// logged as it comes.
class ZScriptErrorTally {
 public:
  static constexpr size_t kDistinct = 50;

  // Runs nest (a sub-report's inside its master's); the tally spans the outermost one.
  void Open() { ++mDepth; }
  // The log lines that end the outermost run; none for a nested one.
  std::vector<std::wstring> Close();
  // True when the error of that script (a control's name; empty for a report event) is to
  // be logged now. The script is named as messages name a control: kind 'name'.
  bool Count(const std::wstring& script, const std::wstring& text);

 private:
  struct Entry {
    std::wstring script;
    std::wstring text;
    uint64_t count = 0;
  };

  int mDepth = 0;
  std::vector<Entry> mEntries;  // in the order they first came
  uint64_t mUnlogged = 0;       // errors past kDistinct different ones
};
