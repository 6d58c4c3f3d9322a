/*
 * Names each failing source once, then falls silent after a closing line.
 */
#include "controls/SourceProblemLog.h"

#include "controls/ControlReport.h"

void ZSourceProblemLog::Log(I_ControlReport& owner, const std::wstring& control, const std::wstring& source,
                            const std::wstring& problem) {
  if (mCut || mLogged.count(source)) return;
  // The closing line waits for one more distinct source than the limit, so a full set alone writes
  // nothing.
  if (mLogged.size() == kMaxLogged) {
    mCut = true;
    owner.LogError(control + L": further files and addresses that cannot be read are not logged");
    return;
  }
  mLogged.insert(source);
  owner.LogError(control + L": " + problem);
}
