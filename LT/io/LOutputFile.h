#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace LT {

enum class FileWriteResult { kWritten, kCannotOpen, kWriteError };

struct FileWriteStatus {
  FileWriteResult result = FileWriteResult::kWritten;
  int error = 0;  // the system's error number of a failure, 0 when it gave none
};

// The file an output goes to: a path opened as the caller gave it (a device or a pipe
// included), or a file that must stay inside a folder whoever changes the folder meanwhile.
class LOutputFile {
 public:
  static LOutputFile AtPath(std::wstring path);
  // `folder` is absolute and names no link; `inside` a relative path of plain names under it.
  static LOutputFile Inside(std::wstring folder, std::wstring inside);

  // The path for messages.
  std::wstring Shown() const;
  // Writes the whole file. At a path, a file written only in part is removed again (a plain
  // file only), so nothing truncated stays behind as if it were the output. Inside a folder,
  // see WriteFileInside.
  FileWriteStatus Write(const uint8_t* bytes, size_t size) const;

 private:
  LOutputFile(std::wstring path, std::wstring inside) : mPath(std::move(path)), mInside(std::move(inside)) {}

  std::wstring mPath;    // the path, or the folder
  std::wstring mInside;  // empty for a path
};

// Writes the file `inside` (UTF-8, relative) under `folder` following no link, neither along
// the folder's own path nor below it: each folder on the way is opened from the one before
// with O_NOFOLLOW, and the file is made under a new temporary name in the last one and renamed
// over its name. A link put there meanwhile is replaced, never written through, and a
// hard link's other names keep their file. A failed write takes the temporary file away and
// leaves what was there; a replaced file's permissions go to the new one.
FileWriteStatus WriteFileInside(const std::string& folder, const std::string& inside, const uint8_t* bytes,
                                size_t size);

}  // namespace LT
