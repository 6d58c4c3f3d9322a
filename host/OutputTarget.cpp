/*
 * Settles which file an output name leads to before anything is written, and refuses whatever is
 * not a regular file. ResolveOutputTarget runs first and records the final path and permissions;
 * CheckStillReplaceable repeats the type test just before the file is replaced.
 */
#include "host/OutputTarget.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/HostError.h"

namespace zrhost {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string Refusal(const std::string& name, const std::string& why) {
  return "cannot write " + name + ": " + why + "; give a regular file or - for standard output";
}

}  // namespace

OutputTarget ResolveOutputTarget(const std::string& name) {
  OutputTarget target;
  if (name == "-") {
    target.toStandardOutput = true;
    return target;
  }
  struct stat entry {};
  if (lstat(name.c_str(), &entry) != 0) {
    // A missing parent folder gives ENOENT as well; it passes here and fails when PendingOutput
    // makes its temporary file.
    if (errno != ENOENT) throw HostError("cannot write " + name + ": " + std::strerror(errno));
    target.path = name;  // a new file
    return target;
  }
  target.path = name;
  if (S_ISLNK(entry.st_mode)) {
    // Replacing the link itself would cut it; the user means the file it leads to.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(name, error);
    // stat refills entry, which described the link until now, so the type test and the mode below
    // concern the file behind it.
    if (error || stat(resolved.c_str(), &entry) != 0) {
      throw HostError(Refusal(name, "it is a symbolic link to a file that does not exist"));
    }
    if (!S_ISREG(entry.st_mode)) throw HostError(Refusal(name, std::string("it links to ") + KindOf(entry.st_mode)));
    target.path = resolved.string();
  } else if (!S_ISREG(entry.st_mode)) {
    throw HostError(Refusal(name, std::string("it is ") + KindOf(entry.st_mode)));
  }
  // Keeps the nine permission bits alone: 0100644 becomes 0644.
  target.existingMode = entry.st_mode & 0777;
  return target;
}

void CheckStillReplaceable(const OutputTarget& target) {
  struct stat entry {};
  // A target that has vanished is no obstacle, since the rename then makes a new file.
  if (target.toStandardOutput || lstat(target.path.c_str(), &entry) != 0) return;
  if (!S_ISREG(entry.st_mode)) {
    throw HostError(Refusal(target.path, std::string("it became ") + KindOf(entry.st_mode) + " during the run"));
  }
}

}  // namespace zrhost
