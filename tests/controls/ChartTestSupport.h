/*
 * Builds the input for the chart tests: property texts made of nested XML trees, and a data source
 * that answers from memory. TreeXml makes one item and ChartItems packs several into the "data"
 * property. Rows makes the source that a chart then queries through SqlSelect.
 */
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "LT/tree/LContainer.h"
#include "controls/ControlTestSupport.h"
#include "platform/shared/Exceptions.h"
#include "support/MemoryCursor.h"

namespace zrtest {

// The XML text of a tree given as path/text pairs.
inline std::wstring TreeXml(std::initializer_list<std::pair<std::wstring, std::wstring>> entries) {
  LT::LContainer tree;
  for (const auto& [path, text] : entries) tree.SetValue(path, text);
  std::wstring xml;
  (void)tree.SaveXml(xml);
  return xml;
}

// A chart "data" property of items given as their own trees' XML.
inline std::wstring ChartItems(std::initializer_list<std::wstring> items) {
  // Each item's XML is stored as a text value, so the result is XML within XML. Numbers run from
  // /Data0 without gaps; a test that needs a gap builds its tree by hand.
  LT::LContainer tree;
  int n = 0;
  for (const std::wstring& item : items) tree.SetValue(L"/Data" + std::to_wstring(n++), item);
  std::wstring xml;
  (void)tree.SaveXml(xml);
  return xml;
}

// Answers every query with a copy of fixed rows of text columns, or throws.
class RowsSource final : public fbl::zsql::DataSource_imp {
 public:
  enum Mode { kRows, kNoCursor, kThrowReportError, kThrowOther };
  explicit RowsSource(std::vector<std::vector<std::wstring>> rows, Mode mode = kRows)
      : mRows(std::move(rows)), mMode(mode) {}
  const std::wstring& get_DatabaseName() const override { return mName; }
  wchar_t get_QuoteChar() const override { return L'"'; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return fbl::zsql::MakeBindName(L'?', index); }
  // Ignores the cursor, lock and bind arguments.
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> SqlSelect(const std::wstring& query, fbl::zsql::ECursorLocation,
                                                          fbl::zsql::ELockType, fbl::zsql::ECursorDirection,
                                                          fbl::smart_ptr<fbl::zsql::BindValues>) override {
    // Recorded before the mode is looked at, so a test can also see a query that then failed.
    queries.push_back(query);
    if (mMode == kThrowReportError) throw fbl::xReportError(1, "no such table");
    if (mMode == kThrowOther) throw std::runtime_error("other");
    if (mMode == kNoCursor) return nullptr;
    auto* cursor = new MemoryCursor;
    // The first row sets the number of columns, so the rows should be equally long. Without rows
    // there is still one column.
    const size_t columns = mRows.empty() ? 1 : mRows[0].size();
    for (size_t c = 0; c < columns; ++c) cursor->Column(L"c" + std::to_wstring(c), fbl::kTypeString);
    for (const auto& row : mRows) {
      std::vector<fbl::smart_ptr<fbl::I_Value>> values;
      for (const std::wstring& text : row) values.push_back(TextValue(text));
      cursor->Row(values);
    }
    return fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>(cursor);
  }
  std::vector<std::wstring> queries;

 private:
  std::vector<std::vector<std::wstring>> mRows;
  Mode mMode;
  std::wstring mName;
};

// The caller must keep the result while a chart uses it, because the tests pass on only the raw
// pointer from get().
inline fbl::smart_ptr<RowsSource> Rows(std::vector<std::vector<std::wstring>> rows,
                                       RowsSource::Mode mode = RowsSource::kRows) {
  return fbl::smart_ptr<RowsSource>(new RowsSource(std::move(rows), mode));
}

}  // namespace zrtest
