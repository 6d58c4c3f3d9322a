#include "LT/io/LFile.h"

#include <sys/stat.h>

#include "LT/text/Utf8.h"
#include "platform/shared/DiskLocation.h"

namespace LT {

LFile::LFile(const std::wstring& path, const std::wstring& mode) : mPath(path) {
  mHandle = std::fopen(ToUtf8String(path).c_str(), ToUtf8String(mode).c_str());
}

LFile::~LFile() { Close(); }

bool LFile::Close() {
  if (!mHandle) return true;
  const bool flushed = std::fflush(mHandle) == 0;
  const bool closed = std::fclose(mHandle) == 0;
  mHandle = nullptr;
  mPath.clear();
  return flushed && closed;
}

// The rest of a regular file is as long as the file says; anything else (a pipe, a device,
// a folder, whose "end" may be 0 or past any memory) is read in pieces until it stops.
std::vector<uint8_t> LFile::Read(uint32_t count) {
  std::vector<uint8_t> bytes;
  if (!mHandle || count == 0) return bytes;
  if (count != kRest) {
    bytes.resize(count);
    bytes.resize(std::fread(bytes.data(), 1, count, mHandle));
    return bytes;
  }
  struct stat info {};
  const off_t here = ftello(mHandle);
  if (fstat(fileno(mHandle), &info) == 0 && S_ISREG(info.st_mode) && here >= 0 && info.st_size > here) {
    bytes.reserve(static_cast<size_t>(info.st_size - here));
  }
  uint8_t chunk[65536];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, mHandle)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
  return bytes;
}

bool LFile::Write(const std::vector<uint8_t>& bytes) {
  if (!mHandle) return false;
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), mHandle) == bytes.size();
}

bool LFile::WriteBytes(const uint8_t* bytes, uint32_t count) {
  if (!mHandle) return false;
  return !bytes || count == 0 || std::fwrite(bytes, 1, count, mHandle) == count;
}

std::wstring GetTempFileName() {
  const fbl::smart_ptr<fbl::I_Disk_Location> file = fbl::I_Disk_Location::GetTempFile(L"zreport");
  return file ? file->get_Path().wstr() : std::wstring();
}

}  // namespace LT
