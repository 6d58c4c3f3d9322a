/*
 * Represents places on disk as path texts, with "RAM" as a special one that touches no file
 * system. The factories only wrap a path without checking it; GetTempFile alone creates something
 * on disk.
 */
#include "platform/shared/DiskLocation.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shared/InterfaceTable.h"

namespace fbl {

void* Location::QueryInterface(uint32_t id) const {
  static const INTERFACE_ITEM table[] = {{kInterfaceId, InterfaceOffset<I_Disk_Location>(this)}, {0, 0}};
  return InterfaceTableQueryInterface(this, table, id);
}

bool Location::get_IsRAM() const { return mPath == String(L"RAM"); }

bool Location::get_Exists() const {
  if (get_IsRAM()) return true;
  struct stat st {};
  // Any entry counts, a folder as well as a file; an empty path does not exist.
  return !mPath.isEmpty() && ::stat(get_PathUTF8().c_str(), &st) == 0;
}

smart_ptr<I_Disk_Location> Location::get_ChildLocation(const String& name) const {
  if (get_IsRAM()) return nullptr;
  std::string path = get_PathUTF8();
  // Adds the separator only where it is missing, so "/data" and "/data/" both lead to "/data/a".
  if (!path.empty() && path.back() != '/') path += '/';
  return CreateDiskLocation((path + name.getBufferA("UTF-8")).c_str());
}

smart_ptr<I_Disk_Location> CreateDiskLocation(const char* path) {
  return CreateDiskLocation(String(path ? path : "", -1, "UTF-8"));
}

smart_ptr<I_Disk_Location> CreateDiskLocation(const String& path) {
  return smart_ptr<I_Disk_Location>(new Location(path));
}

smart_ptr<I_Disk_Location> I_Disk_Location::GetTempFile(const String& prefix) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = (dir && *dir) ? dir : "/tmp";
  // The prefix names the file, never where it goes.
  std::string name = prefix.getBufferA("UTF-8");
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  pattern += "/" + name + "XXXXXX";
  // mkstemp replaces the X's in the buffer itself, so afterwards the pattern holds the real file
  // name. The file stays on disk when the descriptor is closed.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  ::close(fd);
  return CreateDiskLocation(pattern.c_str());
}

}  // namespace fbl
