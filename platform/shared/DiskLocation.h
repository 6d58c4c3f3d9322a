#pragma once

#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl {

// A place where a database or file lives.
class FBL_API I_Location : public I_Unknown {
 public:
  virtual bool get_Exists() const = 0;
  virtual const String& get_Path() const = 0;
  // The path as UTF-8, the form the file system takes.
  virtual std::string get_PathUTF8() const = 0;
};

// A location on disk, or the in-memory place "RAM".
class FBL_API I_Disk_Location : public I_Location {
 public:
  static constexpr uint32_t kInterfaceId = 402;

  virtual bool get_IsRAM() const = 0;
  // The place named `name` inside this one (a folder); null for the in-memory place.
  virtual smart_ptr<I_Disk_Location> get_ChildLocation(const String& name) const = 0;

  // Creates a new empty file in the system's temporary folder, atomically and readable
  // only by this user, and returns its location; null when none can be made.
  static smart_ptr<I_Disk_Location> GetTempFile(const String& prefix);
};

// The plain implementation of a location: a path text.
class FBL_API Location final : public Unknown_imp<I_Disk_Location> {
 public:
  explicit Location(const String& path) : mPath(path) {}

  void* QueryInterface(uint32_t id) const override;
  bool get_Exists() const override;
  const String& get_Path() const override { return mPath; }
  std::string get_PathUTF8() const override { return mPath.getBufferA("UTF-8"); }
  bool get_IsRAM() const override;
  smart_ptr<I_Disk_Location> get_ChildLocation(const String& name) const override;

 private:
  String mPath;
};

// A location from an 8-bit (UTF-8) path, or "RAM" for the in-memory place.
FBL_API smart_ptr<I_Disk_Location> CreateDiskLocation(const char* path);
FBL_API smart_ptr<I_Disk_Location> CreateDiskLocation(const String& path);

}  // namespace fbl
