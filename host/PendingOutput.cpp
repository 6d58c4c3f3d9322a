#include "host/PendingOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/HostError.h"

namespace zrhost {
namespace {

std::string Failure(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// mkstemp makes files only the owner reads; an output gets what the umask allows.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PendingOutput::PendingOutput(const std::string& target) : mTarget(target) {
  std::error_code error;
  if (std::filesystem::is_directory(target, error)) throw HostError("cannot write " + target + ": it is a folder");
  const std::filesystem::path path(target);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) throw HostError(Failure("write", target));
  close(descriptor);
  mTemporary = name.data();
}

PendingOutput::~PendingOutput() {
  if (!mCommitted) std::remove(mTemporary.c_str());
}

uintmax_t PendingOutput::Size() const {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(mTemporary, error);
  return error ? 0 : size;
}

void PendingOutput::Commit() {
  if (chmod(mTemporary.c_str(), NewFileMode()) != 0 || std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
    throw HostError(Failure("write", mTarget));
  }
  mCommitted = true;
}

}  // namespace zrhost
