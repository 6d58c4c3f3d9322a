#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LT/props/PropertyKeys.h"
#include "controls/Control.h"
#include "platform/shared/String.h"
#include "platform/shared/Value.h"

// The value's whole text, read under the engine lock.
std::wstring LockedValueText(const fbl::I_Value& value);
// The current record's value in the column as LockedValueText gives it; false (out
// untouched) when the cursor has no value there.
bool ReadColumnText(fbl::zsql::I_DataSourceCursor& cursor, uint32_t column, std::wstring& out);
// The text with its tabs as blanks: the text itself when it has none.
ZRecordText WithoutTabs(const ZRecordText& text);

// The binding of a control to one column of its report's cursor: the column named by
// "field", looked up once by name and remembered until "field" changes or the report's
// cursor is replaced. A failed lookup is tried again on the next record; the first one is
// logged, once per control, naming the column.
class ZControl_FieldBase_Data {
 public:
  virtual ~ZControl_FieldBase_Data() = default;

  const std::wstring& get_FieldName() const { return mFieldName; }
  // The loader binds query expressions to the computed column that carries them.
  void SetFieldName(std::wstring name) {
    mFieldName = std::move(name);
    mColumnIndex = -1;
    mMissingColumnLogged = false;
  }

 protected:
  // The record's value of the column; null without a name, a cursor or such a column.
  fbl::smart_ptr<const fbl::I_Value> ReadFieldValue(I_ControlReport& owner);
  // The value kind for formatting; 0 when the column cannot be found.
  int ReadFieldValueKind(I_ControlReport& owner);
  // The record's value as its plain text into the instance, once per instance.
  void FetchInto(I_ControlReport& owner, ZControlInstance* p);
  // The record's value as display text by the control's pattern, kind and locale.
  ZRecordText FormatText(I_ControlReport& owner, ZControl& control, ZRecordText& source);
  // The record's value as a number; false for no value or SQL NULL.
  bool ReadFieldNumber(I_ControlReport& owner, double& value);

  int32_t mColumnIndex = -1;
  std::wstring mFieldName;

 private:
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> ResolveColumn(I_ControlReport& owner);
  // The bound control's name, for the log.
  virtual std::wstring BoundControlName() = 0;

  bool mMissingColumnLogged = false;
};

// A control kind `Base` bound to a field.
template <class Base>
class ZControl_FieldBase : public Base, public ZControl_FieldBase_Data {
 public:
  ZControl_FieldBase(I_ControlReport* owner, ZPropertyMap&& properties) : Base(owner, std::move(properties)) {
    mFieldName = this->GetProperty(LT::key::field).GetString();
  }

  void SetProperty(const std::wstring& name, const LT::LSceneProperty& value) override {
    Base::SetProperty(name, value);
    if (name == LT::key::field) {
      SetFieldName(this->GetProperty(LT::key::field).GetString());
      this->MarkReportDirty();
    }
  }

  void ResetFieldBinding() override {
    Base::ResetFieldBinding();
    mColumnIndex = -1;
  }

  fbl::smart_ptr<const fbl::I_Value> GetFieldValue() { return ReadFieldValue(*this->get_Owner()); }
  int GetFieldValueKind() { return ReadFieldValueKind(*this->get_Owner()); }
  void FetchFieldValue(ZControlInstance* p) { FetchInto(*this->get_Owner(), p); }
  // The record has no value text, or an empty one.
  bool IsFieldValueEmpty(ZControlInstance* p) {
    FetchFieldValue(p);
    return !p || !p->displayText || p->displayText->empty();
  }
  // The formatted text; `source` receives the value's plain text when there is a value.
  ZRecordText FormatFieldText(ZRecordText& source) {
    return FormatText(*this->get_Owner(), *this, source);
  }
  // The number value rules compare for a control that shows the field itself.
  bool GetFieldRuleValue(double& value) { return ReadFieldNumber(*this->get_Owner(), value); }

 private:
  std::wstring BoundControlName() override { return this->GetQualifiedName(); }
};
