#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/Cell.h"
#include "platform/kernel/SqliteSqlDatabase.h"
#include "platform/kernel/Table.h"
#include "platform/shared/Unknown.h"

namespace fbl::kernel {

// The record being prepared: one cell per field.
struct PendingRecord {
  std::vector<Cell> cells;
};

// A table of a SQL database. SQLite has no table without columns, so the table is made with
// its first field and grows by one column per later field.
class SqliteTable final : public Unknown_imp<I_Table> {
 public:
  SqliteTable(smart_ptr<SqliteSqlDatabase> database, String name, bool temporary);

  void* QueryInterface(uint32_t) const override { return nullptr; }
  const String& get_Name() const override { return mName; }
  smart_ptr<I_Field> CreateField(const String& name, uint32_t type, uint16_t flags,
                                 smart_ptr<I_Unknown> method) override;
  void DeleteAllRecords(smart_ptr<I_Unknown> selection) override;
  void SetBlank(int32_t mode) override;
  uint16_t get_FieldCount() const override { return static_cast<uint16_t>(mFields.size()); }
  smart_ptr<I_Field> get_Field(uint16_t number) const override;
  void AddRecord() override;

 private:
  void Execute(const std::string& sql) const;

  smart_ptr<SqliteSqlDatabase> mDatabase;
  String mName;
  bool mTemporary;
  std::vector<smart_ptr<I_Field>> mFields;
  std::shared_ptr<PendingRecord> mPending = std::make_shared<PendingRecord>();
  StatementPtr mInsert;  // made again when a field is added
};

}  // namespace fbl::kernel
