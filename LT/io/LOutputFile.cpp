#include "LT/io/LOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "LT/io/LFile.h"
#include "LT/text/Utf8.h"

namespace LT {
namespace {

// A descriptor closed with its holder.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : mFd(fd) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return mFd; }
  int Release() {
    const int fd = mFd;
    mFd = -1;
    return fd;
  }
  void Reset(int fd) {
    if (mFd >= 0) ::close(mFd);
    mFd = fd;
  }

 private:
  int mFd;
};

bool IsPlainName(const std::filesystem::path& name) {
  return !name.empty() && name != "." && name != ".." && name != "/";
}

// Opens every folder of the path from the root down, each from the one before and none
// through a link; false (errno set) when one is missing, is no folder or is a link.
bool OpenFolderChain(const std::filesystem::path& path, Descriptor& folder) {
  folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) return false;
  for (const std::filesystem::path& name : path.relative_path()) {
    if (name.empty() || name == ".") continue;  // a trailing separator
    if (!IsPlainName(name)) {
      errno = EINVAL;
      return false;
    }
    const int next = ::openat(folder.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return false;
    folder.Reset(next);
  }
  return true;
}

// A new file under a name nobody else can have taken, in the folder; -1 when none can be made.
int CreateTemporary(int folder, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 64; ++attempt) {
    name = ".zreport-" + std::to_string(random()) + std::to_string(random()) + ".tmp";
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The failure with the system's error number of the call that just failed.
FileWriteStatus Failed(FileWriteResult result) { return FileWriteStatus{result, errno}; }

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

LOutputFile LOutputFile::AtPath(std::wstring path) { return LOutputFile(std::move(path), std::wstring()); }

LOutputFile LOutputFile::Inside(std::wstring folder, std::wstring inside) {
  return LOutputFile(std::move(folder), std::move(inside));
}

std::wstring LOutputFile::Shown() const {
  if (mInside.empty()) return mPath;
  return (std::filesystem::path(ToUtf8String(mPath)) / ToUtf8String(mInside)).wstring();
}

FileWriteStatus LOutputFile::Write(const uint8_t* bytes, size_t size) const {
  if (!mInside.empty()) return WriteFileInside(ToUtf8String(mPath), ToUtf8String(mInside), bytes, size);
  LFile file(mPath, L"wb");
  if (!file.IsOpen()) return Failed(FileWriteResult::kCannotOpen);
  // Written in pieces a 32-bit count holds: one cast would have cut a document past 4 GiB.
  constexpr size_t kPiece = size_t{1} << 30;
  bool written = true;
  for (size_t done = 0; written && done < size; done += kPiece) {
    written = file.WriteBytes(bytes + done, static_cast<uint32_t>(std::min(kPiece, size - done)));
  }
  int failure = written ? 0 : errno;
  const bool closed = file.Close();
  if (closed && written) return FileWriteStatus();
  if (failure == 0) failure = errno;
  // Only a plain file is taken away again: a device or pipe the path named stays.
  const std::filesystem::path target(ToUtf8String(mPath));
  std::error_code error;
  if (std::filesystem::is_regular_file(target, error)) std::filesystem::remove(target, error);
  return FileWriteStatus{FileWriteResult::kWriteError, failure};
}

FileWriteStatus WriteFileInside(const std::string& folder, const std::string& inside, const uint8_t* bytes,
                                size_t size) {
  const std::filesystem::path relative(inside);
  const std::filesystem::path name = relative.filename();
  Descriptor parent;
  if (relative.is_absolute() || !IsPlainName(name)) return FileWriteStatus{FileWriteResult::kCannotOpen, EINVAL};
  if (!OpenFolderChain(std::filesystem::path(folder) / relative.parent_path(), parent)) {
    return Failed(FileWriteResult::kCannotOpen);
  }
  std::string temporary;
  Descriptor file(CreateTemporary(parent.Get(), temporary));
  if (file.Get() < 0) return Failed(FileWriteResult::kCannotOpen);
  struct stat replaced {};
  if (::fstatat(parent.Get(), name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(replaced.st_mode)) {
    ::fchmod(file.Get(), replaced.st_mode & 0777);
  }
  const bool written = WriteAll(file.Get(), bytes, size);
  int failure = written ? 0 : errno;
  const bool closed = ::close(file.Release()) == 0;
  if (failure == 0 && !closed) failure = errno;
  if (!written || !closed) {
    ::unlinkat(parent.Get(), temporary.c_str(), 0);
    return FileWriteStatus{FileWriteResult::kWriteError, failure};
  }
  // A folder of that name, say: the output cannot go there.
  if (::renameat(parent.Get(), temporary.c_str(), parent.Get(), name.c_str()) != 0) {
    const FileWriteStatus status = Failed(FileWriteResult::kCannotOpen);
    ::unlinkat(parent.Get(), temporary.c_str(), 0);
    return status;
  }
  return FileWriteStatus();
}

}  // namespace LT
