/*
 * Gives SQLite the file name for a location, and a database the last part of its path as its name.
 */
#include "platform/kernel/PathResolver.h"

namespace fbl::kernel {

std::string LocalPath(const I_Location& location) {
  if (const auto* disk = static_cast<const I_Disk_Location*>(location.QueryInterface(I_Disk_Location::kInterfaceId));
      disk && disk->get_IsRAM()) {
    return ":memory:";
  }
  std::string path = location.get_PathUTF8();
  // A disk file called ":memory:" is opened as "./:memory:"; a path that starts with '/' stays as
  // it is.
  if (!path.empty() && path[0] != '/' && (path[0] == ':' || path.rfind("file:", 0) == 0)) path = "./" + path;
  return path;
}

String DatabaseNameOf(const String& path) {
  const std::wstring& text = path.wstr();
  const size_t slash = text.find_last_of(L'/');
  return slash == std::wstring::npos ? path : String(text.substr(slash + 1));
}

}  // namespace fbl::kernel
