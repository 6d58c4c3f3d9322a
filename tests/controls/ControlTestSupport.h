/*
 * Supplies what the control tests share: property maps written inline, a concrete control built on
 * the base class, an owning pointer for one record's instance, and a data source that notes
 * queries without running them. A test moves a property map into a control, makes an instance from
 * that control, then hands the instance back to the control's methods. The report goes in as a
 * plain pointer, so it has to outlive the control.
 */
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/FakeControlReport.h"
#include "controls/Control.h"
#include "data/DataSourceBase.h"

namespace zrtest {

// A property map from name/value pairs.
inline ZPropertyMap Props(std::initializer_list<std::pair<std::wstring, LT::LSceneProperty>> entries) {
  ZPropertyMap map;
  // A name listed twice ends up with its later value, because assignment replaces what the first
  // pair stored.
  for (const auto& [name, value] : entries) map[name] = value;
  return map;
}
inline LT::LSceneProperty Text(const wchar_t* text) { return LT::LSceneProperty(text); }
inline LT::LSceneProperty Int(int32_t value) { return LT::LSceneProperty(value); }
inline LT::LSceneProperty Bool(bool value) { return LT::LSceneProperty(value); }
inline LT::LSceneProperty Double(double value) { return LT::LSceneProperty(value); }
inline LT::LSceneProperty Empty() { return LT::LSceneProperty(); }

// A control of any kind with ZControl's behaviour; counts what the engine asks of it.
class TestControl final : public ZControl {
 public:
  TestControl(I_ControlReport* owner, ZPropertyMap&& properties, int kind = 8017, bool empty = false)
      : ZControl(owner, std::move(properties)), mKind(kind), mEmpty(empty) {}
  int get_Type() const override { return mKind; }
  bool IsEmpty(ZControlInstance*) override { return mEmpty; }
  void PrepareInstance(ZControlInstance* p) override {
    // Counted before the base class runs, so the number is that of the calls made, while normal
    // preparation still takes place.
    ++prepared;
    ZControl::PrepareInstance(p);
  }
  int prepared = 0;

 private:
  int mKind;
  bool mEmpty;
};

// Holds the engine's first reference to an instance.
struct InstanceRelease {
  // Gives back one reference instead of deleting, so an instance that something else still holds
  // stays alive after the pointer goes.
  void operator()(ZControlInstance* p) const { p->Release(); }
};
using InstancePtr = std::unique_ptr<ZControlInstance, InstanceRelease>;
inline InstancePtr MakeInstance(ZControl& control) { return InstancePtr(new ZControlInstance(control)); }

// Records the queries it is asked to run.
class RecordingSource final : public fbl::zsql::DataSource_imp {
 public:
  struct Query {
    std::wstring text;
    fbl::zsql::ECursorLocation location;
    fbl::zsql::ELockType lock;
    fbl::zsql::ECursorDirection direction;
    bool binds;
  };
  const std::wstring& get_DatabaseName() const override { return mName; }
  wchar_t get_QuoteChar() const override { return L'"'; }
  bool get_ExpressionEngineZorvane() const override { return false; }
  std::wstring GetBindName(uint64_t index) const override { return fbl::zsql::MakeBindName(L'?', index); }
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> SqlSelect(const std::wstring& query,
                                                          fbl::zsql::ECursorLocation location,
                                                          fbl::zsql::ELockType lock,
                                                          fbl::zsql::ECursorDirection direction,
                                                          fbl::smart_ptr<fbl::zsql::BindValues> binds) override {
    // Queries are kept in call order, repeats included. Of the bind values only their presence is
    // recorded, and the null result means the caller gets no cursor to read.
    queries.push_back({query, location, lock, direction, binds != nullptr});
    return nullptr;
  }
  std::vector<Query> queries;

 private:
  std::wstring mName;
};

}  // namespace zrtest
