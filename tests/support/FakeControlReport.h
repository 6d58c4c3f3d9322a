#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/FakeScript.h"
#include "controls/ControlReport.h"
#include "controls/SummaryDescriptor.h"

namespace zrtest {

// The report side of controls, for testing them before the engine exists: a log, a dirty
// counter, settable cursor, page, locale and generation values, and the fake script context.
// Macros are a small subset of the engine's: literals, "$F(name)" and the keywords page,
// pagetotal, date, datetime, time, record, recordcount and column.
class FakeControlReport final : public I_ControlReport {
 public:
  struct Entry {
    uint32_t level;
    std::wstring text;
  };

  FakeControlReport() : script(*this) {}

  void LogError(const std::wstring& text) override { AddLogMessage(kLogError, text); }
  void AddLogMessage(uint32_t level, const std::wstring& text) override { log.push_back({level, text}); }

  void MarkDirty() override { ++dirty; }
  I_ControlReport* get_RootReport() override { return root ? root : this; }
  const std::wstring& get_Name() override { return name; }
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> get_Cursor() override { return cursor; }
  fbl::smart_ptr<fbl::zsql::I_DataSource> get_DataSource() override { return dataSource; }
  const std::wstring& get_LocaleName() override { return locale; }
  fbl::smart_ptr<fbl::I_Value> get_GenerationDate() override { return date; }
  fbl::smart_ptr<fbl::I_Value> get_GenerationDateTime() override { return dateTime; }
  fbl::smart_ptr<fbl::I_Value> get_GenerationTime() override { return time; }
  std::vector<ZPropertyField> ParseMacros(const std::wstring& text) override;
  std::wstring ExpandMacros(const std::vector<ZPropertyField>& macros) override;
  int32_t get_PageNumber() override { return page; }
  double get_UnitsPerMillimetreX() override { return 4.0; }
  double get_UnitsPerMillimetreY() override { return 4.0; }
  LT::LBitmapCache* get_BitmapCache() override { return bitmapCache; }
  ZSummaryDescriptor* get_Summary(int32_t index) override {
    return index >= 0 && static_cast<size_t>(index) < summaries.size() ? summaries[index].get() : nullptr;
  }
  const LT::LBitmap* get_CheckmarkPicture() override { return checkmark; }
  const LT::LBitmap* get_CheckmarkEmptyPicture() override { return checkmarkEmpty; }
  I_ControlScript* get_ScriptContext() override { return scriptsEnabled ? &script : nullptr; }

  // Log texts, errors and others alike.
  std::vector<std::wstring> texts() const {
    std::vector<std::wstring> out;
    for (const Entry& e : log) out.push_back(e.text);
    return out;
  }

  std::vector<Entry> log;
  int dirty = 0;
  I_ControlReport* root = nullptr;  // null: a top report
  std::wstring name;
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor;
  fbl::smart_ptr<fbl::zsql::I_DataSource> dataSource;
  std::wstring locale;
  fbl::smart_ptr<fbl::I_Value> date, dateTime, time;
  int32_t page = 1;
  int32_t pageTotal = 1;
  std::vector<std::unique_ptr<ZSummaryDescriptor>> summaries;
  LT::LBitmapCache* bitmapCache = nullptr;
  const LT::LBitmap* checkmark = nullptr;
  const LT::LBitmap* checkmarkEmpty = nullptr;
  FakeScript script;
  bool scriptsEnabled = true;
};

}  // namespace zrtest
