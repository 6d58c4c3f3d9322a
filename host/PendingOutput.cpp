/*
 * Holds an output in a hidden temporary file until it is complete. The constructor resolves the
 * target and makes the file; the caller writes it through TemporaryPath, closes it and calls
 * Commit, which renames it over the target or copies it to standard output. Without a commit the
 * destructor removes it.
 */
#include "host/PendingOutput.h"

#include <fcntl.h>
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

// Reads errno, so nothing that may change it can come between the failing call and this one.
std::string Failure(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// mkstemp makes files only the owner reads; a new output gets what the umask allows.
mode_t NewFileMode() {
  // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0666 &
  // ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The folder the temporary file goes to: beside the target, so the final rename stays on one
// file system; the temporary folder for standard output.
std::filesystem::path TemporaryFolder(const OutputTarget& target) {
  if (target.toStandardOutput) return std::filesystem::temp_directory_path();
  const std::filesystem::path path(target.path);
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped; on false,
// errno is that of the failed write.
bool WriteAll(int descriptor, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

PendingOutput::PendingOutput(const std::string& target) : mTarget(ResolveOutputTarget(target)) {
  const std::string stem = mTarget.toStandardOutput ? "zreport-output" : std::filesystem::path(mTarget.path).filename().string();
  const std::string pattern = (TemporaryFolder(mTarget) / ("." + stem + ".XXXXXX")).string();
  // For out/a.pdf the pattern is out/.a.pdf.XXXXXX. mkstemp replaces the X's in place, hence a
  // writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) throw HostError(Failure("write", target));
  close(descriptor);
  mTemporary = name.data();
  mRemoveOnSignal = std::make_unique<RemoveOnSignal>(mTemporary);
}

PendingOutput::~PendingOutput() {
  // After a copy to standard output mCommitted is still false, so the temporary file goes here
  // too.
  if (!mCommitted) std::remove(mTemporary.c_str());
}

uintmax_t PendingOutput::Size() const {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(mTemporary, error);
  // file_size answers with the largest value on error; 0 lets a file that cannot be measured count
  // as empty.
  return error ? 0 : size;
}

void PendingOutput::CopyToStandardOutput() const {
  const int in = open(mTemporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw HostError(Failure("read", mTemporary));
  // Text still buffered in stdout must leave before the raw writes below, or it would come out
  // after the document.
  std::fflush(stdout);
  char buffer[65536];
  ssize_t got = 0;
  bool copied = true;
  while (copied && (got = read(in, buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    copied = got > 0 && WriteAll(STDOUT_FILENO, buffer, static_cast<size_t>(got));
  }
  // close may change errno, which Failure reads below.
  const int failure = errno;
  close(in);
  errno = failure;
  if (!copied) throw HostError(Failure("write", "standard output"));
}

void PendingOutput::Commit() {
  if (mTarget.toStandardOutput) {
    CopyToStandardOutput();
    return;
  }
  CheckStillReplaceable(mTarget);
  const mode_t mode = mTarget.existingMode ? *mTarget.existingMode : NewFileMode();
  // The mode is set before the rename, so the target is never seen with mkstemp's owner-only
  // permissions.
  if (chmod(mTemporary.c_str(), mode) != 0 || std::rename(mTemporary.c_str(), mTarget.path.c_str()) != 0) {
    throw HostError(Failure("write", mTarget.path));
  }
  mCommitted = true;
}

}  // namespace zrhost
