#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zrhost {

// Where an output named on the command line goes. "-" is standard output; a symbolic link to a
// file writes that file (the link stays); a name that does not exist yet becomes a new file.
struct OutputTarget {
  bool toStandardOutput = false;
  std::string path;                     // the file replaced; empty for standard output
  std::optional<mode_t> existingMode;   // the permissions of the file replaced, kept
};

// Raises HostError for a target that exists and is not a regular file (a folder, a FIFO, a
// device, a socket) and for a link that leads to none.
OutputTarget ResolveOutputTarget(const std::string& name);

// Raises HostError when the file to replace has become something else since it was resolved.
void CheckStillReplaceable(const OutputTarget& target);

}  // namespace zrhost
