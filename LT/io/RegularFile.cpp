/*
 * Loads a bounded regular file into memory and resolves paths. The path is checked first, then the
 * opened descriptor is checked again, and only then are the bytes read through that same
 * descriptor, with the limit applied once more as they arrive.
 */
#include "LT/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace LT {
namespace {

// Closes the descriptor on every return path; copying is deleted because two holders would close
// the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : mFd(fd) {}
  ~Descriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return mFd; }

 private:
  int mFd;
};

// Reads to the end, at most `limit` bytes (a file may grow while it is read).
FileReadResult ReadAll(int fd, uint64_t limit, std::vector<uint8_t>& bytes) {
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FileReadResult::kReadError;
    if (got == 0) return FileReadResult::kRead;
    // The size never passes the limit, so the subtraction cannot wrap. With a limit of 100000 and
    // 65536 bytes held, 34464 more are accepted and 34465 are not.
    if (static_cast<uint64_t>(got) > limit - bytes.size()) return FileReadResult::kTooLarge;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

}  // namespace

FileReadResult ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return FileReadResult::kCannotOpen;
  if (!S_ISREG(before.st_mode)) return FileReadResult::kNotRegular;
  if (static_cast<uint64_t>(before.st_size) > maxBytes) return FileReadResult::kTooLarge;
  // O_NONBLOCK: should the path have become a FIFO since the check, the open still returns.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return FileReadResult::kCannotOpen;
  // The path may name another file by now, so type and size are taken from what was really opened.
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return FileReadResult::kNotRegular;
  if (static_cast<uint64_t>(opened.st_size) > maxBytes) return FileReadResult::kTooLarge;
  bytes.reserve(static_cast<size_t>(opened.st_size));
  const FileReadResult result = ReadAll(file.get(), maxBytes, bytes);
  // A failure part way leaves no partial content with the caller.
  if (result != FileReadResult::kRead) bytes.clear();
  return result;
}

std::string RealPath(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

}  // namespace LT
