/*
 * Serves the SQL database interface and the plain database interface from one object, with a
 * single SQLite connection in mHandle behind both. Open, Create and OpenReadOnly differ only in
 * the mode they hand to OpenAt, while Close and get_IsOpen go straight to the handle. A
 * SqliteTable works on this same connection through handle(), so closing the database here takes
 * the connection away from its tables too.
 */
#pragma once

#include <vector>

#include "platform/kernel/PathResolver.h"
#include "platform/kernel/SqlDatabase.h"
#include "platform/kernel/SqliteHandle.h"
#include "platform/shared/Unknown.h"

namespace fbl::kernel {

// A SQL database over one SQLite connection; the object is its own database object.
class SqliteSqlDatabase final : public Unknown_imp<zsql::I_SqlDatabase>, public I_Database {
 public:
  // Only stores the resolver; the connection is opened later, by one of the three opening calls.
  explicit SqliteSqlDatabase(PathResolver resolve) : mResolve(std::move(resolve)) {}

  // One count for both interfaces.
  uint32_t AddRef() const override { return Unknown_imp::AddRef(); }
  uint32_t Release() const override { return Unknown_imp::Release(); }
  uint32_t get_RefsCount() const override { return Unknown_imp::get_RefsCount(); }
  void* QueryInterface(uint32_t id) const override;

  smart_ptr<I_Database> get_Database() const override;
  smart_ptr<zsql::I_Cursor> SqlSelect(const String& query, zsql::ECursorLocation location,
                                      zsql::ELockType lockType, zsql::ECursorDirection direction,
                                      smart_ptr<zsql::BindValues> binds) override;
  uint32_t SqlExecute(const String& statement, smart_ptr<zsql::BindValues> binds) override;

  void put_Location(smart_ptr<I_Location> location) override;
  smart_ptr<I_Location> get_Location() const override { return mLocation; }
  void Open() override { OpenAt(SqliteOpenMode::kReadWrite); }
  void Create() override { OpenAt(SqliteOpenMode::kCreate); }
  void OpenReadOnly() override { OpenAt(SqliteOpenMode::kReadOnly); }
  void Close() override { mHandle.Close(); }
  bool get_IsOpen() const override { return mHandle.IsOpen(); }
  bool get_IsReadOnly() const override;
  void Flush() override;
  void Drop() override;
  const String& get_Name() const override { return mName; }
  smart_ptr<I_Table> CreateTable(const String& name, int32_t kind, int32_t storage, bool temporary) override;

  // SqliteTable prepares its own statements through this, going past SqlSelect and SqlExecute, so
  // such SQL must already be in SQLite's form. The reference is good only while this object lives.
  const SqliteHandle& handle() const { return mHandle; }

 private:
  void OpenAt(SqliteOpenMode mode);
  // The statement in SQLite (the kernel's own shapes mapped, see KernelDialect.h).
  static std::vector<String> InSqlite(const String& statement);
  // Prepares a statement and binds ":n" markers by name.
  StatementPtr PrepareBound(const String& sql, const zsql::BindValues* binds) const;

  PathResolver mResolve;
  smart_ptr<I_Location> mLocation;
  String mName;
  SqliteHandle mHandle;
};

}  // namespace fbl::kernel
