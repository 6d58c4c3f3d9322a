#include <mutex>

#include "LT/text/NumberText.h"
#include "engine/Report.h"
#include "engine/ReportCall.h"

// One line per entry: '!' for errors, '?' for warnings, the writer's indentation, the page
// prefix, the text. A header names the writer whenever the writer changes.
void ZReport::AddLogMessage(uint32_t level, const std::wstring& text) {
  if (!IsLogging() && (level & (kLogError | kLogAlways)) == 0) return;
  ZReport& keeper = *get_LogKeeper();
  std::lock_guard<fbl::Thread_Mutex_Win> guard(keeper.mMutex);
  std::wstring& log = keeper.mLogText;
  if (HasReportBand() && keeper.mLastLogWriter != this) {
    keeper.mLastLogWriter = this;
    log += mLogIndent + L"====== " + get_Name() + L" ======\n";
  }
  if (level & kLogError) log += L'!';
  if (level & kLogWarning) log += L'?';
  log += mLogIndent;
  if ((level & kLogNoPage) == 0) AppendPagePrefix(log, keeper);
  log += text;
  log += L'\n';
}

void ZReport::LogError(const std::wstring& text) { AddLogMessage(kLogError, text); }

void ZReport::put_LogEnabled(bool enabled) {
  const StReportCall call(CallLock());
  mLogEnabled = enabled;
}

fbl::String ZReport::TakeLogs() {
  const StReportCall call(CallLock());
  StGlobalEngineLock lock;
  return fbl::String(TakeLogText());
}

std::wstring ZReport::TakeLogText() {
  std::lock_guard<fbl::Thread_Mutex_Win> guard(mMutex);
  return std::exchange(mLogText, std::wstring());
}

void ZReport::AppendLogText(const std::wstring& text) {
  std::lock_guard<fbl::Thread_Mutex_Win> guard(mMutex);
  mLogText += text;
  // The moved text may end under another report's heading: the next own entry opens its own.
  if (!text.empty()) mLastLogWriter = nullptr;
}

ZReport* ZReport::get_LogKeeper() { return mMultiPageOwner ? mMultiPageOwner : mRoot; }

// While pages are generated the entry names the page it concerns (the current page counts
// before it joins the list); before any generation it is page 1.
void ZReport::AppendPagePrefix(std::wstring& entry, const ZReport& keeper) {
  int64_t page = 0;
  if (mRoot->RootGen().currentPage) {
    const auto count = static_cast<int64_t>(keeper.RootGen().pages.size());
    const bool listed = !keeper.RootGen().pages.empty() && keeper.RootGen().pages.back() == mRoot->RootGen().currentPage;
    page = keeper.drawnPage != -1 ? keeper.drawnPage : (listed ? count : count + 1);
  } else if (RootGen().pages.empty()) {
    page = 1;
  } else {
    return;
  }
  entry += L"Page ";
  LT::AppendInt(entry, page);
  entry += L": ";
}
