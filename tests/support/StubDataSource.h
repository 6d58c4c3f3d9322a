#pragma once

#include <string>

#include "data/DataSourceBase.h"

namespace zrtest {

// A data source of an embedder's own that answers no query: known only by its name, quote
// and bind marker, for code that asks a source no more than that.
class StubDataSource : public fbl::zsql::DataSource_imp {
 public:
  explicit StubDataSource(wchar_t quote = L'"', wchar_t bindPrefix = L'$') : mQuote(quote), mPrefix(bindPrefix) {}
  const std::wstring& get_DatabaseName() const override { return mName; }
  wchar_t get_QuoteChar() const override { return mQuote; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return fbl::zsql::MakeBindName(mPrefix, index); }
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> SqlSelect(const std::wstring&, fbl::zsql::ECursorLocation,
                                                          fbl::zsql::ELockType, fbl::zsql::ECursorDirection,
                                                          fbl::smart_ptr<fbl::zsql::BindValues>) override {
    return nullptr;
  }

 private:
  wchar_t mQuote;
  wchar_t mPrefix;
  std::wstring mName = L"db";
};

}  // namespace zrtest
