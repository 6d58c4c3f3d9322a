/*
 * Ties a compiled SQLite statement to its database and its query text. Finalize drops the compiled
 * form while the object lives on: from then on Reset, Bind and ExecuteForCursor throw through
 * Live(), whereas compiled() returns null, which cursors take as the end.
 */
#pragma once

#include "platform/kernel/SqliteDatabase.h"
#include "platform/kernel/SqliteFileDatabase.h"
#include "platform/kernel/SqliteHandle.h"

namespace fbl::kernel {

// A compiled statement of a SQLite database; it keeps its database open while it lives.
class SqliteStatement final : public Unknown_imp<zsql::I_SqliteStatement> {
 public:
  SqliteStatement(smart_ptr<SqliteFileDatabase> database, StatementPtr compiled, String query)
      : mDatabase(std::move(database)), mCompiled(std::move(compiled)), mQuery(std::move(query)) {}

  void* QueryInterface(uint32_t) const override { return nullptr; }
  void Reset() override;
  void Bind(smart_ptr<zsql::BindValues> binds) override;
  smart_ptr<zsql::I_SqliteCursor> ExecuteForCursor(zsql::ECursorLocation location) override;
  void ReleaseCursor(const smart_ptr<zsql::I_SqliteCursor>& cursor) override;
  smart_ptr<zsql::I_SqliteDatabase> get_Database() const override { return mDatabase; }
  const String& get_Query() const override { return mQuery; }

  // The compiled form, null once released.
  sqlite3_stmt* compiled() const { return mCompiled.get(); }
  void Finalize() { mCompiled.reset(); }

 private:
  sqlite3_stmt* Live() const;

  // Members are destroyed in reverse order, so the compiled statement goes before this reference
  // to its database. The order matters because sqlite3_close refuses a connection that still has
  // unfinalized statements.
  smart_ptr<SqliteFileDatabase> mDatabase;
  StatementPtr mCompiled;
  String mQuery;
};

}  // namespace fbl::kernel
