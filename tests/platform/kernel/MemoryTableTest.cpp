/*
 * Builds a table through I_Table on an in-memory database and reads it back with SQL on the same
 * database. The fixture makes the database and an empty table; a test then adds its fields and
 * repeats one cycle per record: SetBlank, put values on the field objects, AddRecord. The field
 * objects stay in use from record to record, so SetBlank is what keeps old values out of the next
 * one. The queries check names, NULLs, dates and the errors for unusable tables.
 */
#include <gtest/gtest.h>

#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/DateValue.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/ValueBinary.h"
#include "support/TempDir.h"

namespace {

using fbl::smart_ptr;

// An in-memory database with the one-row table of an expression cursor.
class MemoryTable : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can use db and table
  // without checking them.
  void SetUp() override {
    db = fbl::zsql::CreateSqlDatabase(fbl::zsql::kStorageRAM, false);
    ASSERT_TRUE(db);
    db->get_Database()->put_Location(fbl::CreateDiskLocation("RAM"));
    db->get_Database()->Create();
    // The name starts with '#', so SQL has to put it in double quotes.
    table = db->get_Database()->CreateTable(L"#tmp_expression_table", 0, 0, true);
    ASSERT_TRUE(table);
  }

  smart_ptr<fbl::zsql::I_Cursor> Select(const wchar_t* sql) {
    return db->SqlSelect(sql, fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly, fbl::zsql::kForwardOnly,
                         nullptr);
  }

  smart_ptr<fbl::zsql::I_SqlDatabase> db;
  smart_ptr<fbl::I_Table> table;
};

TEST_F(MemoryTable, FieldsWithAnyNameAndTheirRecords) {
  auto price = table->CreateField(L"unit price", fbl::kTypeDouble, 0, nullptr);
  auto name = table->CreateField(L"say \"hi\"", fbl::kTypeText, 0, nullptr);
  auto blob = table->CreateField(L"order", fbl::kTypeBLOB, 0, nullptr);
  ASSERT_EQ(table->get_FieldCount(), 3);
  EXPECT_EQ(table->get_Field(2)->get_Name().wstr(), L"say \"hi\"");
  // Fields are numbered from 1; a number past the last gives null instead of raising.
  EXPECT_FALSE(table->get_Field(4));
  // A double field answers null for the blob interface, which is how a caller tells whether raw
  // bytes can be written.
  EXPECT_EQ(price->QueryInterface(fbl::I_FldBlob::kInterfaceId), nullptr);
  auto* bytes = static_cast<fbl::I_FldBlob*>(blob->QueryInterface(fbl::I_FldBlob::kInterfaceId));
  ASSERT_NE(bytes, nullptr);

  table->SetBlank(2);
  auto value = fbl::CreateValueDouble();
  value->put_Double(2.5);
  price->put_Value(value);
  value->put_Double(9.0);  // the field took the value when it was set
  name->put_Value(smart_ptr<fbl::I_Value>(new fbl::Value_string));  // a null text stays NULL
  bytes->WriteData("\x01\x02", 2);
  table->AddRecord();

  // 2.5 * 2 gives 5.0, where the later 9.0 would have given 18. The second column is 1 because the
  // null text was stored as NULL, and length counts the two bytes of the blob.
  auto cursor = Select(L"SELECT \"unit price\" * 2 AS p, \"say \"\"hi\"\"\" IS NULL, length(\"order\")"
                       " FROM \"#tmp_expression_table\"");
  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_Field(1)->get_Value()->get_Double(), 5.0);
  EXPECT_EQ(cursor->get_Field(2)->get_Value()->get_LLong(), 1);
  EXPECT_EQ(cursor->get_Field(3)->get_Value()->get_LLong(), 2);

  // A fresh blank record: blank means NULL in every field, marking a field empty too.
  table->DeleteAllRecords(nullptr);
  table->SetBlank(2);
  // The value still holds 9.0 here, so a NULL maximum below proves that the field's own SetBlank
  // dropped it. The count of 1 shows that the first record is gone, and the NULL for "order" that
  // its bytes were not carried over.
  price->put_Value(value);
  price->SetBlank(1, 2);
  table->AddRecord();
  cursor = Select(L"SELECT count(*), max(\"unit price\"), max(\"order\") FROM \"#tmp_expression_table\"");
  ASSERT_TRUE(cursor->FirstRecord());
  EXPECT_EQ(cursor->get_Field(1)->get_Value()->get_LLong(), 1);
  EXPECT_TRUE(cursor->get_Field(2)->get_Value()->get_IsNull());
  EXPECT_TRUE(cursor->get_Field(3)->get_Value()->get_IsNull());
}

TEST_F(MemoryTable, DatesTravelAsIsoTextAndOtherTextStaysText) {
  auto when = table->CreateField(L"when", fbl::kTypeDate, 0, nullptr);
  smart_ptr<fbl::I_Value> date(new fbl::Value_date);
  date->put_String(L"2024-02-29");
  ASSERT_FALSE(date->get_IsNull());
  // The empty text stands for the pass that stores the real date; the second pass puts plain text
  // into the same date field.
  for (const wchar_t* text : {L"", L"soon"}) {
    table->SetBlank(2);
    if (*text) {
      smart_ptr<fbl::I_Value> other(new fbl::Value_string);
      other->put_String(text);
      when->put_Value(other);
    } else {
      when->put_Value(date);
    }
    table->AddRecord();
  }
  auto cursor = Select(L"SELECT \"when\" FROM \"#tmp_expression_table\"");
  ASSERT_TRUE(cursor->FirstRecord());
  // The field reports its declared type, while each value reports what its record holds: a date
  // first, then a string.
  EXPECT_EQ(cursor->get_Field(1)->get_Type(), fbl::kTypeDate);
  auto first = cursor->get_Field(1)->get_Value();
  EXPECT_EQ(first->get_Type(), fbl::kTypeDate);
  EXPECT_EQ(first->get_String().wstr(), L"2024-02-29");
  ASSERT_TRUE(cursor->NextRecord());
  auto second = cursor->get_Field(1)->get_Value();
  EXPECT_EQ(second->get_Type(), fbl::kTypeString);
  EXPECT_EQ(second->get_String().wstr(), L"soon");
}

TEST_F(MemoryTable, FieldNamesThatDifferOnlyInCaseClash) {
  table->CreateField(L"id", fbl::kTypeLong, 0, nullptr);
  EXPECT_THROW(table->CreateField(L"ID", fbl::kTypeLong, 0, nullptr), fbl::xException);
  // Passing 1 instead of 0 as the third argument raises xFeatureError, a different exception from
  // the one for the name clash.
  EXPECT_THROW(table->CreateField(L"x", fbl::kTypeLong, 1, nullptr), fbl::xFeatureError);
}

TEST_F(MemoryTable, TemporaryTableDropsAndARamDatabaseWritesNoFile) {
  table->CreateField(L"a", fbl::kTypeLong, 0, nullptr);
  // Dropping a table changes no rows, hence the 0.
  EXPECT_EQ(db->SqlExecute(L"DROP TABLE \"#tmp_expression_table\"", nullptr), 0u);
  EXPECT_THROW(Select(L"SELECT * FROM \"#tmp_expression_table\""), fbl::xException);

  zrtest::TempDir dir;
  auto other = fbl::zsql::CreateSqlDatabase(fbl::zsql::kStorageRAM, false);
  // The location is a real path this time, yet RAM storage must leave the disk alone even after a
  // table has been created.
  other->get_Database()->put_Location(fbl::CreateDiskLocation(dir.file("ram.db").c_str()));
  other->get_Database()->Create();
  other->SqlExecute(L"CREATE TABLE t (a)", nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.file("ram.db")));
}

TEST_F(MemoryTable, AddingARecordToATableWithoutFieldsRaises) {
  table->SetBlank(2);
  // SetBlank accepts a table without fields; the error comes when the record is added.
  EXPECT_THROW(table->AddRecord(), fbl::xException);
  table->DeleteAllRecords(nullptr);  // nothing to delete yet: no error
}

}  // namespace
