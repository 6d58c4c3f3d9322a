#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "include/zreport/Project.h"
#include "include/zreport/Report.h"
#include "platform/kernel/Database.h"
#include "platform/shared/ForeignPlugin.h"

namespace fbl::zsql {

// The project: table "Project" of a kernel database, a local file or a server's database.
// The store (open, create, schema, state) is ZProjectZDB.cpp, the items ProjectItems.cpp,
// the locks ProjectLocks.cpp, the report list and the reports ProjectReports.cpp and
// ReportFromURL.cpp.
class ZProjectZDB final : public Unknown_imp<I_ZProjectEx>, public ForeignPlugin_imp {
 public:
  // A local project on a location, or a server project (null location, remote).
  ZProjectZDB(smart_ptr<I_Disk_Location> location, bool remote);
  ~ZProjectZDB() override;
  ZProjectZDB(const ZProjectZDB&) = delete;
  ZProjectZDB& operator=(const ZProjectZDB&) = delete;

  using Unknown_imp<I_ZProjectEx>::AddRef;
  using Unknown_imp<I_ZProjectEx>::Release;
  using Unknown_imp<I_ZProjectEx>::get_RefsCount;
  void* QueryInterface(uint32_t id) const override;

  bool get_DatabaseFlag() const override;
  bool get_IsOpen() const override;
  bool get_IsRemote() const override;
  bool get_IsReadOnly() const override;
  String get_Locale() override;
  void put_Locale(const String& locale) override;
  void put_Location(smart_ptr<I_Disk_Location> location) override;
  String get_DatabaseName() const override;
  String get_DatabasePath() const override;
  void Open(bool inMemory) override;
  void Open() override { Open(false); }
  void Create(bool inMemory) override;
  void Create() override { Create(false); }
  void Flush() override;
  void Close() override;
  void CloseAndDrop() override;

  String AddItem(const String& path, const String& type, const String& name) override;
  uint32_t get_ItemCount() override;
  void GetItem(uint32_t index, String& id, String& name, String& path, String& type, String& comment) override;
  bool put_ItemComment(const String& id, const String& comment) override;
  String get_ItemData(const String& id) override;
  bool put_ItemData(const String& id, const String& text) override;
  bool Reserved27(const String&) override { return false; }
  bool Reserved28(const String&) override { return false; }
  String get_ItemLock(const String& id) override;
  bool put_ItemLock(const String& id, const String& lock) override;
  String get_ItemType(const String& id) override;
  bool RenameItem(const String& id, const String& name) override;
  bool MoveItem(const String& id, const String& path) override;
  bool DeleteItem(const String& id) override;
  uint32_t get_ReportCount() override;
  String get_ReportName(uint32_t position) override;

  smart_ptr<I_ZReportEx> MakeReportWithCursor(const String& name, smart_ptr<I_Cursor> cursor) override;
  smart_ptr<I_ZReportEx> MakeReportByName(const String& name, const String& url, const String& query,
                                          smart_ptr<BindValues> binds) override;
  smart_ptr<I_ZReportEx> MakeReportByIndex(uint32_t position, const String& url, const String& query,
                                           smart_ptr<BindValues> binds) override;
  smart_ptr<I_ZReportEx> MakeQueryReportByName(const String& name, smart_ptr<I_SqlDatabase> database,
                                               const String& query, ECursorLocation location, ELockType lockType,
                                               ECursorDirection direction, smart_ptr<BindValues> binds) override;
  smart_ptr<I_ZReportEx> MakeQueryReportByIndex(uint32_t position, smart_ptr<I_SqlDatabase> database,
                                                const String& query, ECursorLocation location, ELockType lockType,
                                                ECursorDirection direction, smart_ptr<BindValues> binds) override;

  std::vector<uint8_t> get_ItemDataByName(const String& type, const String& name, const String& path) override;
  bool get_IsRAM() const override { return mInMemory.load(); }
  smart_ptr<I_SqlDatabase> get_SqlDatabase() override;
  void put_SqlDatabase(smart_ptr<I_SqlDatabase> database) override;
  bool get_RemoteFlag() const override { return mRemote.load(); }
  void put_RemoteFlag(bool remote) override { mRemote.store(remote); }

  // The report list: reports and labels by name, positions from 1.
  smart_ptr<I_Cursor> SelectReports();
  uint32_t FindReportRow(I_Cursor& reports, const String& name);
  std::wstring ReadReportData(I_Cursor& reports);
  // The definition of report n; the holder's list is used (or made) and dropped.
  std::wstring GetReportRow(smart_ptr<I_Cursor>& holder, uint32_t position);

  // The report over a data source made from a connection URL, with a count of 0.
  I_ZReportEx* MakeReportFromURL(const std::wstring& url, const std::wstring& query, smart_ptr<BindValues> binds,
                                 std::wstring&& definition);

 private:
  // Statements run on the SQL database: reads with location 1, lock 2, direction 1.
  smart_ptr<I_Cursor> Select(const String& sql);
  uint32_t Execute(const String& sql, smart_ptr<BindValues> binds = nullptr);
  // Writing operations need an open, writable project with its database object.
  bool CanWrite() const;
  // Runs a change that names one item, and flushes when a row changed.
  bool ChangeItem(const String& sql);
  [[noreturn]] void ThrowNotOpen() const;
  // The cursor's field of that name (any case), or null.
  static smart_ptr<I_Field> FieldNamed(const I_Cursor* cursor, const String& name);
  // The current value's text: a byte field's bytes as UTF-8, other fields their text; empty
  // for NULL.
  static String FieldText(I_Field& field);

  void OpenLocal(bool create);
  void Register(bool inMemory);
  void UpdateProjectSchema(bool inMemory);
  void CreateProjectTable(bool inMemory);
  void RaiseIdCounter();
  void UpdateServerColumns();
  void IndexNameColumn();
  String NextId();
  // Whether an item has this ID.
  bool HoldsId(const String& id);
  // The definition of the report of that name; 611585 when the list lacks it.
  std::wstring DefinitionByName(const String& name);
  smart_ptr<I_ZReportEx> MakeReportOverDatabase(std::wstring&& definition, smart_ptr<I_SqlDatabase> database,
                                                const String& query, ECursorLocation location, ELockType lockType,
                                                ECursorDirection direction, smart_ptr<BindValues> binds);

  smart_ptr<I_Disk_Location> mLocation;
  smart_ptr<I_SqlDatabase> mSqlDatabase;
  smart_ptr<I_Database> mDatabase;
  std::atomic<bool> mInMemory{false};
  bool mOpen = false;
  bool mLocaleCached = false;
  bool mBinaryData = false;
  std::atomic<bool> mRemote{false};
  int64_t mIdCounter;
  String mLocale;
};

}  // namespace fbl::zsql
