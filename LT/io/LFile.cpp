#include "LT/io/LFile.h"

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

std::vector<uint8_t> LFile::Read(uint32_t count) {
  std::vector<uint8_t> bytes;
  if (!mHandle || count == 0) return bytes;
  size_t wanted = count;
  if (count == kRest) {
    const off_t here = ftello(mHandle);
    fseeko(mHandle, 0, SEEK_END);
    const off_t end = ftello(mHandle);
    fseeko(mHandle, here, SEEK_SET);
    wanted = (here >= 0 && end > here) ? static_cast<size_t>(end - here) : 0;
  }
  bytes.resize(wanted);
  bytes.resize(std::fread(bytes.data(), 1, wanted, mHandle));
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
