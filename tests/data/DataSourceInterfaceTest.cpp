/*
 * Checks what the data source and cursor base classes give to any connector: bind markers,
 * reference counting, interface lookup, the link to a report and the converting column getters.
 * Two small fakes fill in the rest, so no database is needed. The fakes raise a shared counter in
 * their destructors, which is how the tests see that the last smart pointer deleted an object
 * exactly once.
 */
#include <gtest/gtest.h>

#include "data/CursorBase.h"
#include "data/DataSourceBase.h"
#include "support/StubDataSource.h"
#include "platform/shared/EngineLock.h"
#include "support/RecordingReport.h"

namespace {

using namespace fbl::zsql;

// Raised by both fakes in whatever test destroys them, so a test that reads it must set it to 0
// first.
int gDeleted = 0;

class FakeSource final : public zrtest::StubDataSource {
 public:
  explicit FakeSource(wchar_t prefix) : StubDataSource(L'"', prefix) {}
  ~FakeSource() override { ++gDeleted; }
};

// A one-column cursor whose value the test sets; reads go through its own get_ColumnValue.
class OneValueCursor final : public DataSourceCursor_imp {
 public:
  ~OneValueCursor() override { ++gDeleted; }
  fbl::smart_ptr<fbl::I_Value> mValue;

  uint32_t get_ColumnCount() const override { return 1; }
  uint32_t get_ColumnDataSize(uint32_t) const override { return 0; }
  int32_t get_ColumnIndex(const std::wstring&) const override { return 0; }
  const std::wstring& get_ColumnName(uint32_t) const override { return mName; }
  uint32_t get_ColumnType(uint32_t) const override { return 0; }
  fbl::smart_ptr<const fbl::I_Value> get_ColumnValue(uint32_t column) override {
    // Column 0 hands out a null pointer as long as the test has set no value; another index gets a
    // fresh text value that was never filled. The getters have to cope with both.
    return column == 0 ? mValue : fbl::smart_ptr<fbl::I_Value>(new fbl::Value_string);
  }
  ECursorDirection get_CursorDirection() override { return kRandomAccess; }
  ECursorLocation get_CursorLocation() override { return kLocationClient; }
  ELockType get_CursorLockType() override { return kLockReadOnly; }
  fbl::smart_ptr<I_DataSource> get_DataSource() override { return nullptr; }
  uint32_t get_Position() const override { return 1; }
  void put_Position(uint32_t) override {}
  std::wstring get_Query() override { return L""; }
  uint32_t get_RecordCount() const override { return 1; }
  bool FirstRecord() override { return true; }
  bool NextRecord() override { return false; }
  uint32_t ReadColumnData(uint32_t, char*, uint32_t) override { return 0; }

 private:
  std::wstring mName = L"v";
};

TEST(DataSourceInterface, BindNamesByConnectorPrefix) {
  struct Case {
    wchar_t prefix;
    uint64_t index;
    const wchar_t* marker;
  };
  // The index counts from 0 and the marker from 1, so 9 becomes $10. The last case needs more than
  // 32 bits: cut to 32, 4294967296 would come out as $1.
  const Case cases[] = {
      {L'$', 0, L"$1"}, {L'$', 9, L"$10"}, {L'$', 99, L"$100"}, {L'?', 0, L"?1"}, {L'?', 9, L"?10"},
      {L':', 0, L":1"}, {L':', 9, L":10"}, {L'$', 4294967296ull, L"$4294967297"},
  };
  for (const Case& c : cases) {
    FakeSource source(c.prefix);
    EXPECT_EQ(source.GetBindName(c.index), c.marker) << static_cast<char>(c.prefix) << c.index;
  }
}

TEST(DataSourceInterface, CountsFromZeroAndDeletesOnce) {
  gDeleted = 0;
  // A new object starts with no references, and the first smart pointer brings it to 1. The raw
  // pointer is dead after the block, where b and then a let go.
  auto* raw = new FakeSource(L'$');
  EXPECT_EQ(raw->get_RefsCount(), 0u);
  {
    fbl::smart_ptr<I_DataSource> a(raw);
    EXPECT_EQ(raw->get_RefsCount(), 1u);
    fbl::smart_ptr<I_DataSource> b(a);
    EXPECT_EQ(raw->get_RefsCount(), 2u);
  }
  EXPECT_EQ(gDeleted, 1);

  gDeleted = 0;
  { fbl::smart_ptr<I_DataSourceCursor> cursor(new OneValueCursor); }
  EXPECT_EQ(gDeleted, 1);
}

TEST(DataSourceInterface, EachClassAnswersOnlyItsOwnId) {
  fbl::smart_ptr<I_DataSource> source(new FakeSource(L'$'));
  fbl::smart_ptr<I_DataSourceCursor> cursor(new OneValueCursor);
  EXPECT_EQ(source->QueryInterface(kIID_DataSource), source.get());
  EXPECT_EQ(source->QueryInterface(kIID_DataSourceCursor), nullptr);
  EXPECT_EQ(source->QueryInterface(0), nullptr);
  EXPECT_EQ(cursor->QueryInterface(kIID_DataSourceCursor), cursor.get());
  EXPECT_EQ(cursor->QueryInterface(kIID_DataSource), nullptr);
  EXPECT_EQ(source->get_RefsCount(), 1u) << "QueryInterface adds no reference";

  const fbl::INTERFACE_ITEM* table = static_cast<FakeSource*>(source.get())->GetInterfaceTable();
  EXPECT_EQ(table[0].id, kIID_DataSource);
  EXPECT_EQ(table[0].offset, 0);
  // An entry with id 0 ends the table, so a lookup of id 0 must not match it, as checked above.
  EXPECT_EQ(table[1].id, 0u);
  EXPECT_EQ(static_cast<OneValueCursor*>(cursor.get())->GetInterfaceTable()[0].id, kIID_DataSourceCursor);
}

TEST(DataSourceInterface, ParentReportIsAPlainLink) {
  // Lives on the stack, so no smart pointer may hold it: the count falling back to 0 would delete
  // it.
  FakeSource source(L'$');
  EXPECT_EQ(source.GetParentReport(), nullptr);
  zrtest::RecordingReport report;
  source.SetParentReport(&report);
  EXPECT_EQ(source.GetParentReport(), &report);
  // The report is declared after the source and destroyed before it, so the link is cleared while
  // both exist.
  source.SetParentReport(nullptr);
  EXPECT_EQ(source.GetParentReport(), nullptr);
}

TEST(DataSourceInterface, ConvertingGettersNeverRaise) {
  OneValueCursor cursor;
  // No value at all, a null value, then a set one.
  EXPECT_FALSE(cursor.get_ColumnValueBool(0));
  EXPECT_EQ(cursor.get_ColumnValueDouble(0), 0.0);
  EXPECT_EQ(cursor.get_ColumnValueString(0), L"");

  // The value now exists but is null, which must read just like the missing one.
  cursor.mValue = fbl::CreateValueDouble();
  EXPECT_FALSE(cursor.get_ColumnValueBool(0));
  EXPECT_EQ(cursor.get_ColumnValueDouble(0), 0.0);
  EXPECT_EQ(cursor.get_ColumnValueString(0), L"");

  cursor.mValue->put_Double(2.5);
  EXPECT_TRUE(cursor.get_ColumnValueBool(0));
  EXPECT_EQ(cursor.get_ColumnValueDouble(0), 2.5);
  EXPECT_EQ(cursor.get_ColumnValueString(0), L"2.5");
  // Only mValue's own reference is left; a getter that kept one would show as 2.
  EXPECT_EQ(cursor.mValue->get_RefsCount(), 1u) << "the getters drop their reference";

  // A bad index reads the cursor's empty text value.
  EXPECT_FALSE(cursor.get_ColumnValueBool(7));
  EXPECT_EQ(cursor.get_ColumnValueDouble(7), 0.0);
  EXPECT_EQ(cursor.get_ColumnValueString(7), L"");
  EXPECT_FALSE(fbl::gIsGlobalLockTaken);
}

}  // namespace
