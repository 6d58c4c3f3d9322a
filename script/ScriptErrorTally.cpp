/*
 * Decides whether a run-time script error is logged now or only counted, and turns the counts into
 * summary lines when the outermost run closes.
 */
#include "script/ScriptErrorTally.h"

#include <algorithm>

namespace {

// The error's name and message: the stack follows the message directly, as "    at ...".
std::wstring Message(const std::wstring& text) {
  const std::wstring line = text.substr(0, text.find(L'\n'));
  return line.substr(0, line.find(L"    at "));
}

}  // namespace

bool ZScriptErrorTally::Count(const std::wstring& script, const std::wstring& text) {
  if (mDepth == 0) return true;
  // The whole text is compared, stack included, so one message thrown from two places makes two
  // entries.
  const auto same = [&](const Entry& e) { return e.script == script && e.text == text; };
  if (const auto found = std::find_if(mEntries.begin(), mEntries.end(), same); found != mEntries.end()) {
    ++found->count;
    return false;
  }
  // With 50 entries held, a new error only raises mUnlogged, while repeats of those 50 are still
  // counted above.
  if (mEntries.size() >= kDistinct) {
    ++mUnlogged;
    return false;
  }
  mEntries.push_back({script, text, 1});
  return true;
}

std::vector<std::wstring> ZScriptErrorTally::Close() {
  std::vector<std::wstring> lines;
  if (mDepth == 0 || --mDepth > 0) return lines;
  for (const Entry& e : mEntries) {
    // An error that came once was already logged in full.
    if (e.count < 2) continue;
    const std::wstring who = e.script.empty() ? L"A report event script" : L"The script of " + e.script;
    lines.push_back(who + L" failed " + std::to_wstring(e.count) + L" times in this run with \"" + Message(e.text) +
                    L"\"; it is logged once");
  }
  if (mUnlogged > 0) {
    lines.push_back(std::to_wstring(mUnlogged) + L" more script errors of this run are not logged: more than " +
                    std::to_wstring(kDistinct) + L" different ones came");
  }
  mEntries.clear();
  mUnlogged = 0;
  return lines;
}
