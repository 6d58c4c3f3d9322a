/*
 * Implements the project interface over one map from item id to text, so a report can run without
 * a project being opened or created. A test fills the map through SetItem and passes the object on
 * as the project; get_ItemData then serves the texts and counts the calls, which itemReads
 * reports. Besides these, the item count, the in-memory flag and the remote flag have state behind
 * them, and the other overrides return fixed empty, false, zero or null results. Nothing locks, so
 * the map and the counter must not be used from two threads at once.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "include/zreport/Project.h"
#include "include/zreport/Report.h"

namespace zrtest {

// A project that only holds items in memory, for reports that read a query item before the
// project store exists. Every other operation does nothing.
class ItemProject final : public fbl::Unknown_imp<fbl::zsql::I_ZProjectEx> {
 public:
  // The flag only decides what get_IsRAM reports; the items sit in the same map either way.
  explicit ItemProject(bool inMemory = false) : mInMemory(inMemory) {}

  // Setting an id a second time replaces its text, and the item count stays the same.
  void SetItem(const std::wstring& id, const std::wstring& text) { mItems[id] = text; }
  int itemReads() const { return mItemReads; }

  // Null for every interface id, so a caller that asks for another interface has to cope without
  // one.
  void* QueryInterface(uint32_t) const override { return nullptr; }
  bool get_DatabaseFlag() const override { return false; }
  // True from the start, as Open and Create do nothing: callers that check for an open project go
  // ahead at once.
  bool get_IsOpen() const override { return true; }
  bool get_IsRemote() const override { return false; }
  bool get_IsReadOnly() const override { return false; }
  fbl::String get_Locale() override { return {}; }
  void put_Locale(const fbl::String&) override {}
  void put_Location(fbl::smart_ptr<fbl::I_Disk_Location>) override {}
  fbl::String get_DatabaseName() const override { return {}; }
  fbl::String get_DatabasePath() const override { return {}; }
  void Open(bool) override {}
  void Open() override {}
  void Create(bool) override {}
  void Create() override {}
  void Flush() override {}
  void Close() override {}
  void CloseAndDrop() override {}
  fbl::String AddItem(const fbl::String&, const fbl::String&, const fbl::String&) override { return {}; }
  uint32_t get_ItemCount() override { return static_cast<uint32_t>(mItems.size()); }
  // Leaves the five strings as the caller passed them, so walking the items by index up to
  // get_ItemCount yields no ids or texts.
  void GetItem(uint32_t, fbl::String&, fbl::String&, fbl::String&, fbl::String&, fbl::String&) override {}
  bool put_ItemComment(const fbl::String&, const fbl::String&) override { return false; }
  // Counts before the lookup, so misses count too. An unknown id gives an empty string, the same
  // as an item whose text is empty. After SetItem(L"a", L"x"), reading "a" and then "b" returns
  // "x" and an empty string, and itemReads() is 2.
  fbl::String get_ItemData(const fbl::String& id) override {
    ++mItemReads;
    const auto found = mItems.find(id.wstr());
    return found == mItems.end() ? fbl::String() : fbl::String(found->second);
  }
  // Refuses the write: items change through SetItem alone, so the code under test cannot alter
  // what the test has put in.
  bool put_ItemData(const fbl::String&, const fbl::String&) override { return false; }
  bool Reserved27(const fbl::String&) override { return false; }
  bool Reserved28(const fbl::String&) override { return false; }
  fbl::String get_ItemLock(const fbl::String&) override { return {}; }
  bool put_ItemLock(const fbl::String&, const fbl::String&) override { return false; }
  fbl::String get_ItemType(const fbl::String&) override { return {}; }
  bool RenameItem(const fbl::String&, const fbl::String&) override { return false; }
  bool MoveItem(const fbl::String&, const fbl::String&) override { return false; }
  bool DeleteItem(const fbl::String&) override { return false; }
  uint32_t get_ReportCount() override { return 0; }
  fbl::String get_ReportName(uint32_t) override { return {}; }
  // This and the other Make methods return null, so a report cannot be made through this project.
  fbl::smart_ptr<fbl::zsql::I_ZReportEx> MakeReportWithCursor(const fbl::String&,
                                                               fbl::smart_ptr<fbl::zsql::I_Cursor>) override {
    return nullptr;
  }
  fbl::smart_ptr<fbl::zsql::I_ZReportEx> MakeReportByName(const fbl::String&, const fbl::String&,
                                                           const fbl::String&,
                                                           fbl::smart_ptr<fbl::zsql::BindValues>) override {
    return nullptr;
  }
  fbl::smart_ptr<fbl::zsql::I_ZReportEx> MakeReportByIndex(uint32_t, const fbl::String&, const fbl::String&,
                                                            fbl::smart_ptr<fbl::zsql::BindValues>) override {
    return nullptr;
  }
  fbl::smart_ptr<fbl::zsql::I_ZReportEx> MakeQueryReportByName(const fbl::String&,
                                                                fbl::smart_ptr<fbl::zsql::I_SqlDatabase>,
                                                                const fbl::String&, fbl::zsql::ECursorLocation,
                                                                fbl::zsql::ELockType, fbl::zsql::ECursorDirection,
                                                                fbl::smart_ptr<fbl::zsql::BindValues>) override {
    return nullptr;
  }
  fbl::smart_ptr<fbl::zsql::I_ZReportEx> MakeQueryReportByIndex(uint32_t, fbl::smart_ptr<fbl::zsql::I_SqlDatabase>,
                                                                 const fbl::String&, fbl::zsql::ECursorLocation,
                                                                 fbl::zsql::ELockType, fbl::zsql::ECursorDirection,
                                                                 fbl::smart_ptr<fbl::zsql::BindValues>) override {
    return nullptr;
  }
  // Does not look in the map and does not raise the read counter.
  std::vector<uint8_t> get_ItemDataByName(const fbl::String&, const fbl::String&, const fbl::String&) override {
    return {};
  }
  bool get_IsRAM() const override { return mInMemory; }
  fbl::smart_ptr<fbl::zsql::I_SqlDatabase> get_SqlDatabase() override { return nullptr; }
  void put_SqlDatabase(fbl::smart_ptr<fbl::zsql::I_SqlDatabase>) override {}
  // Hands back what put_RemoteFlag stored. It is separate from get_IsRemote, which stays false
  // whatever is set here.
  bool get_RemoteFlag() const override { return mRemote; }
  void put_RemoteFlag(bool remote) override { mRemote = remote; }

 private:
  std::map<std::wstring, std::wstring> mItems;
  bool mInMemory;
  bool mRemote = false;
  int mItemReads = 0;
};

}  // namespace zrtest
