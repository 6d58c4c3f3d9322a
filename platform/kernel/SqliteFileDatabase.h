#pragma once

#include "platform/kernel/PathResolver.h"
#include "platform/kernel/SqliteDatabase.h"
#include "platform/kernel/SqliteHandle.h"

namespace fbl::kernel {

// How long to wait for another writer of the file: retries times the wait, at most a minute.
int BusyMilliseconds(uint32_t retries, uint32_t waitMs);

// A SQLite database whose file is found through a resolver (a local path, or a server's).
class SqliteFileDatabase final : public Unknown_imp<zsql::I_SqliteDatabase> {
 public:
  SqliteFileDatabase(smart_ptr<I_Location> location, PathResolver resolve, int busyMs, bool readOnly = false);

  void* QueryInterface(uint32_t) const override { return nullptr; }
  void Open() override;
  void Close() override { mHandle.Close(); }
  const String& get_Name() const override { return mName; }
  smart_ptr<zsql::I_SqliteStatement> PrepareStatement(const String& query) override;
  void ReleaseStatement(const smart_ptr<zsql::I_SqliteStatement>& statement) override;

  sqlite3* handle() const { return mHandle.get(); }
  const SqliteHandle& connection() const { return mHandle; }

 private:
  smart_ptr<I_Location> mLocation;
  PathResolver mResolve;
  int mBusyMs;
  bool mReadOnly;
  String mName;
  SqliteHandle mHandle;
};

}  // namespace fbl::kernel
