/*
 * Reads one column of the report's current record as a value, a text or a number, and formats it
 * for display. The members that read go through ResolveColumn, which turns the field name into
 * mColumnIndex and hands back the cursor; the index may be used only when that cursor is not null.
 * A missing cursor, column or value ends in null, false, 0 or an empty text, so callers need no
 * separate check beforehand.
 */
#include "controls/FieldBinding.h"

#include <utility>

#include "LT/text/TextUtils.h"
#include "data/CellTexts.h"
#include "data/ValueFormat.h"
#include "platform/shared/EngineLock.h"

namespace {

// Value kinds of floating-point numbers, whose plain text is shown trimmed.
bool IsFloatingKind(int kind) { return kind >= 13 && kind <= 15; }

}  // namespace

ZRecordText WithoutTabs(const ZRecordText& text) {
  // The text must not be null. Without tabs the same record text is handed back, and otherwise a
  // copy is changed, so other holders of the original keep their tabs.
  if (text->find(L'\t') == std::wstring::npos) return text;
  std::wstring blanks = *text;
  LT::ReplaceChar(blanks, L'\t', L' ');
  return MakeRecordText(std::move(blanks));
}

std::wstring LockedValueText(const fbl::I_Value& value) {
  StGlobalEngineLock lock;
  // The returned string is complete before the lock is released at the end of the function.
  return std::move(value.get_String(-1).wstr());
}

bool ReadColumnText(fbl::zsql::I_DataSourceCursor& cursor, uint32_t column, std::wstring& out) {
  // A cached cell gives its text without a value object made for it.
  const auto* cells = static_cast<const fbl::zsql::I_ZCellTexts*>(cursor.QueryInterface(fbl::zsql::I_ZCellTexts::kInterfaceId));
  // When the cursor offers cell texts, its answer is final: false is not followed by a try through
  // the value.
  if (cells) return cells->ReadCellText(column, out);
  const fbl::smart_ptr<const fbl::I_Value> value = cursor.get_ColumnValue(column);
  if (!value) return false;
  out = LockedValueText(*value);
  return true;
}

fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> ZControl_FieldBase_Data::ResolveColumn(I_ControlReport& owner) {
  fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = owner.get_Cursor();
  if (!cursor) return nullptr;
  if (mColumnIndex < 0) {
    if (mFieldName.empty()) return nullptr;
    mColumnIndex = cursor->get_ColumnIndex(mFieldName);
    if (mColumnIndex < 0) {
      // The exchange sets the flag and returns its old state, so only the first failure logs;
      // SetFieldName clears it for a new name.
      if (!std::exchange(mMissingColumnLogged, true)) {
        owner.LogError(BoundControlName() + L": the query has no column \"" + mFieldName + L"\"");
      }
      return nullptr;
    }
  }
  return cursor;
}

fbl::smart_ptr<const fbl::I_Value> ZControl_FieldBase_Data::ReadFieldValue(I_ControlReport& owner) {
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = ResolveColumn(owner);
  return cursor ? cursor->get_ColumnValue(static_cast<uint32_t>(mColumnIndex)) : nullptr;
}

int ZControl_FieldBase_Data::ReadFieldValueKind(I_ControlReport& owner) {
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = ResolveColumn(owner);
  return cursor ? fbl::zsql::CursorTypeToFormatType(cursor->get_ColumnType(static_cast<uint32_t>(mColumnIndex))) : 0;
}

void ZControl_FieldBase_Data::FetchInto(I_ControlReport& owner, ZControlInstance* p) {
  // An instance that already has a display text, formatted or plain, is left alone. A missing
  // value stores an empty text and so also counts as fetched.
  if (!p || p->displayText) return;
  const fbl::smart_ptr<const fbl::I_Value> value = ReadFieldValue(owner);
  p->sourceText = MakeRecordText(value ? LockedValueText(*value) : std::wstring());
  p->displayText = WithoutTabs(p->sourceText);
}

ZRecordText ZControl_FieldBase_Data::FormatText(I_ControlReport& owner, ZControl& control, ZRecordText& source) {
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = ResolveColumn(owner);
  if (!cursor) return MakeRecordText(std::wstring());
  const auto column = static_cast<uint32_t>(mColumnIndex);
  const int valueKind = fbl::zsql::CursorTypeToFormatType(cursor->get_ColumnType(column));
  const std::wstring& pattern = control.get_Pattern();
  const int formatKind = control.get_Kind();
  const bool formats = !pattern.empty() || formatKind != 0;
  // Only texts shown unchanged may take this shorter way; floating-point numbers still need the
  // trimming below.
  if (!formats && !IsFloatingKind(valueKind)) {
    std::wstring text;
    if (!ReadColumnText(*cursor, column, text)) return MakeRecordText(std::wstring());
    source = MakeRecordText(std::move(text));
    return WithoutTabs(source);
  }
  const fbl::smart_ptr<const fbl::I_Value> value = cursor->get_ColumnValue(column);
  if (!value) return MakeRecordText(std::wstring());
  source = MakeRecordText(LockedValueText(*value));
  if (formats) {
    // If formatting fails, control falls through to the plain text.
    if (auto formatted = fbl::zsql::FormatValue(valueKind, value, pattern, formatKind, control.get_LocaleName())) {
      LT::ReplaceChar(*formatted, L'\t', L' ');
      return MakeRecordText(std::move(*formatted));
    }
  }
  if (IsFloatingKind(valueKind)) {
    // The trimming works on a copy, so `source` keeps the value's full text.
    fbl::String trimmed(*source);
    return MakeRecordText(std::move(trimmed.trim().wstr()));
  }
  return WithoutTabs(source);
}

bool ZControl_FieldBase_Data::ReadFieldNumber(I_ControlReport& owner, double& number) {
  const fbl::smart_ptr<const fbl::I_Value> value = ReadFieldValue(owner);
  if (!value) return false;
  StGlobalEngineLock lock;
  // SQL NULL leaves `number` untouched and returns false, so a caller can tell it from a real 0.
  if (value->get_IsNull()) return false;
  number = value->get_Double();
  return true;
}
