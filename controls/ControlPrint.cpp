// The print decision of ZControl for a record and its "pre_place" and "post_place" events.
#include "LT/props/PropertyKeys.h"
#include "controls/Control.h"
#include "controls/ScriptProperty.h"

namespace key = LT::key;

// A refusal sticks: once `print` is false for the record, later calls return at once. In a phase
// other than the control's evaluation time, "print" alone decides, and emptiness, script and
// column are left for the matching phase.
bool ZControl::EvaluatePrint(ZControlInstance* p, int phase) {
  if (!p || !p->print) return false;
  if (phase != get_EvaluationTime()) {
    p->print = get_Print();
    return p->print;
  }
  if (!get_PrintIfEmpty() && IsEmpty(p)) {
    p->print = false;
    return false;
  }
  bool print = get_Print();
  if (print) {
    // Only an answer of exactly 1 lets the record print; 0 and a failed conversion both suppress
    // it, and the column is then not read.
    if (mPrintIfScript.IsRunnable() && RunScriptForBool(mPrintIfScript) != 1) {
      p->print = false;
      return false;
    }
    print = PrintIfColumnValue(print);
  }
  p->print = print;
  return print;
}

bool ZControl::PrintIfColumnValue(bool print) {
  if (mPrintIfColumn.empty()) return print;  // before the cursor: asked for every control and record
  const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor = mOwner->get_Cursor();
  if (!cursor) return print;
  // The index is looked up once and kept. A missing cursor returns earlier and leaves it negative,
  // so the lookup is tried again later.
  if (mPrintIfColumnIndex < 0) {
    mPrintIfColumnIndex = cursor->get_ColumnIndex(mPrintIfColumn);
    if (mPrintIfColumnIndex < 0) {
      mPrintIfColumn.clear();  // the cursor lacks it: "print" alone decides from now on
      return print;
    }
  }
  // The column's value replaces the incoming decision.
  return cursor->get_ColumnValueBool(static_cast<uint32_t>(mPrintIfColumnIndex));
}

void ZControl::RunPrePlace(ZControlInstance* p) {
  if (p) {
    if (p->prePlaceRun) return;
    // Set before the event runs, so a script that leads back here cannot start it twice for the
    // record. Without an instance there is no such guard.
    p->prePlaceRun = true;
  }
  RunEvent(mPrePlace, key::pre_place);
}

void ZControl::RunPostPlace() { RunEvent(mPostPlace, key::post_place); }

void ZControl::RunEvent(Event& event, std::wstring_view name) {
  if (!event.read) {
    // Marked before reading, so a property that cannot be read is logged once and not at every
    // placement.
    event.read = true;
    const LT::XmlLoadResult read = ReadScriptProperty(GetProperty(name).GetString(), event.kind, event.text);
    if (!read) mOwner->LogError(GetQualifiedName() + L": '" + std::wstring(name) + L"' cannot be read: " + read.Describe());
  }
  if (event.kind == kScriptJavaScript) {
    if (event.function.IsUninitialized()) event.function = CompileScript(event.text.wstr());
    // A failed compile was logged once; it is not run.
    if (!event.function.IsRunnable()) return;
    I_ControlScript* context = mOwner->get_ScriptContext();
    if (!context) return;
    ZScriptValue result = context->RunScriptFunction(event.function, this);
    // The event's result is not used, but this function owns it and must hand it back to the
    // context that made it.
    context->ReleaseValue(result);
  } else if (event.kind == kScriptSql) {
    const fbl::smart_ptr<fbl::zsql::I_DataSource> source = mOwner->get_DataSource();
    if (source) {
      source->SqlSelect(event.text.wstr(), fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                        fbl::zsql::kRandomAccess, nullptr);
    }
  }
}
