#pragma once

#include <cstdint>
#include <string>

namespace zrhost {

// An output file written under a temporary name beside its target and moved over the target
// only when it is complete, so a failed run never leaves a truncated file under the name
// asked for, nor destroys what was there.
class PendingOutput {
 public:
  // Makes the temporary file; raises HostError when the target's folder cannot take it.
  explicit PendingOutput(const std::string& target);
  // Removes the temporary file unless it was committed.
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  const std::string& TemporaryPath() const { return mTemporary; }
  uintmax_t Size() const;
  // Gives the file the target's name, with the permissions of a newly created file.
  void Commit();

 private:
  std::string mTarget;
  std::string mTemporary;
  bool mCommitted = false;
};

}  // namespace zrhost
