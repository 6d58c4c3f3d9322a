#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/OutputTarget.h"
#include "host/SignalCleanup.h"

namespace zrhost {

// An output file written under a temporary name beside its target and moved over the target
// only when it is complete, so a failed or interrupted run never leaves a truncated file under
// the name asked for, nor destroys what was there, nor leaves the temporary file behind.
// Standard output ("-") gets the complete file copied to it.
class PendingOutput {
 public:
  // Makes the temporary file; raises HostError for a target that is not a regular file (see
  // ResolveOutputTarget) or whose folder cannot take it.
  explicit PendingOutput(const std::string& target);
  // Removes the temporary file unless it was committed.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  const std::string& TemporaryPath() const { return mTemporary; }
  bool ToStandardOutput() const { return mTarget.toStandardOutput; }
  uintmax_t Size() const;
  // Gives the file the target's name, with the permissions the replaced file had (or those of
  // a newly created file), or copies it to standard output. Raises HostError when it cannot.
  void Commit();

 private:
  void CopyToStandardOutput() const;

  OutputTarget mTarget;
  std::string mTemporary;
  std::unique_ptr<RemoveOnSignal> mRemoveOnSignal;
  bool mCommitted = false;
};

}  // namespace zrhost
