#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/Cursor.h"
#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/BindValues.h"
#include "platform/shared/CursorOptions.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/Export.h"
#include "platform/shared/String.h"
#include "platform/shared/Unknown.h"

namespace fbl::zsql {

class I_ZReportEx;

// Interface ids a project answers: the project (either id), and its host-data part (608).
constexpr uint32_t kIID_ZProjectEx = 2208;
constexpr uint32_t kIID_ZProject = 1655;

// The shared-types base of projects.
class FBL_API I_ZProject : public I_Unknown {};

// A project: the table of named items (report definitions, query items) in a database of the
// native engine. Reports keep a plain pointer to it, so it must outlive them. The order of
// the operations is fixed; item IDs are texts.
class FBL_API I_ZProjectEx : public I_ZProject {
 public:
  virtual bool get_DatabaseFlag() const = 0;
  virtual bool get_IsOpen() const = 0;
  virtual bool get_IsRemote() const = 0;
  virtual bool get_IsReadOnly() const = 0;
  virtual String get_Locale() = 0;
  virtual void put_Locale(const String& locale) = 0;
  virtual void put_Location(smart_ptr<I_Disk_Location> location) = 0;
  virtual String get_DatabaseName() const = 0;
  virtual String get_DatabasePath() const = 0;
  virtual void Open(bool inMemory) = 0;
  virtual void Open() = 0;
  virtual void Create(bool inMemory) = 0;
  virtual void Create() = 0;
  virtual void Flush() = 0;
  virtual void Close() = 0;
  virtual void CloseAndDrop() = 0;

  // The new item's ID, empty when nothing was added.
  virtual String AddItem(const String& path, const String& type, const String& name) = 0;
  virtual uint32_t get_ItemCount() = 0;
  virtual void GetItem(uint32_t index, String& id, String& name, String& path, String& type, String& comment) = 0;
  virtual bool put_ItemComment(const String& id, const String& comment) = 0;
  // The item's stored text; empty for an ID the project does not hold.
  virtual String get_ItemData(const String& id) = 0;
  virtual bool put_ItemData(const String& id, const String& text) = 0;
  virtual bool Reserved27(const String& text) = 0;
  virtual bool Reserved28(const String& text) = 0;
  virtual String get_ItemLock(const String& id) = 0;
  virtual bool put_ItemLock(const String& id, const String& lock) = 0;
  virtual String get_ItemType(const String& id) = 0;
  virtual bool RenameItem(const String& id, const String& name) = 0;
  virtual bool MoveItem(const String& id, const String& path) = 0;
  virtual bool DeleteItem(const String& id) = 0;
  virtual uint32_t get_ReportCount() = 0;
  virtual String get_ReportName(uint32_t position) = 0;

  // Reports made from the project's definitions, each with one reference.
  virtual smart_ptr<I_ZReportEx> MakeReportWithCursor(const String& name, smart_ptr<I_Cursor> cursor) = 0;
  virtual smart_ptr<I_ZReportEx> MakeReportByName(const String& name, const String& url, const String& query,
                                                  smart_ptr<BindValues> binds) = 0;
  virtual smart_ptr<I_ZReportEx> MakeReportByIndex(uint32_t position, const String& url, const String& query,
                                                   smart_ptr<BindValues> binds) = 0;
  virtual smart_ptr<I_ZReportEx> MakeQueryReportByName(const String& name, smart_ptr<I_SqlDatabase> database,
                                                       const String& query, ECursorLocation location,
                                                       ELockType lockType, ECursorDirection direction,
                                                       smart_ptr<BindValues> binds) = 0;
  virtual smart_ptr<I_ZReportEx> MakeQueryReportByIndex(uint32_t position, smart_ptr<I_SqlDatabase> database,
                                                        const String& query, ECursorLocation location,
                                                        ELockType lockType, ECursorDirection direction,
                                                        smart_ptr<BindValues> binds) = 0;

  virtual std::vector<uint8_t> get_ItemDataByName(const String& type, const String& name, const String& path) = 0;
  // The table of items lives in memory.
  virtual bool get_IsRAM() const = 0;
  virtual smart_ptr<I_SqlDatabase> get_SqlDatabase() = 0;
  virtual void put_SqlDatabase(smart_ptr<I_SqlDatabase> database) = 0;
  virtual bool get_RemoteFlag() const = 0;
  virtual void put_RemoteFlag(bool remote) = 0;
};

// A new local project on a database file's location, or (without one) a server project whose
// SQL database the host supplies with put_SqlDatabase. Either is closed until Open or Create;
// the returned pointer holds the first reference. QueryInterface(kIID_ZProjectEx) gives the
// I_ZProjectEx.
FBL_API smart_ptr<I_ZProject> CreateZProject(smart_ptr<I_Disk_Location> location);
FBL_API smart_ptr<I_ZProject> CreateZProject();

}  // namespace fbl::zsql
