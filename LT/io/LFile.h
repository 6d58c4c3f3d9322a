#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace LT {

// A file over a C stream; it owns the handle. A file that could not be opened is inert:
// reads give nothing and writes do nothing, and the caller reports the failure.
class LFile {
 public:
  static constexpr uint32_t kRest = 0xFFFFFFFFu;  // Read: everything from the position on

  LFile(const std::wstring& path, const std::wstring& mode);
  ~LFile();
  LFile(const LFile&) = delete;
  LFile& operator=(const LFile&) = delete;

  bool IsOpen() const { return mHandle != nullptr; }
  const std::wstring& GetPath() const { return mPath; }
  // False when the last bytes could not be written out (a full disk shows here).
  bool Close();
  std::vector<uint8_t> Read(uint32_t count);
  // False when the file is not open or took fewer bytes than given.
  bool Write(const std::vector<uint8_t>& bytes);
  bool WriteBytes(const uint8_t* bytes, uint32_t count);

 private:
  FILE* mHandle = nullptr;
  std::wstring mPath;
};

// Creates a new empty file in the system's temporary folder (atomically, readable only by
// this user) and returns its name; empty when none can be made.
std::wstring GetTempFileName();

}  // namespace LT
