/*
 * Dispatches a report event to JavaScript or SQL by the stored kind; both results are discarded,
 * so only side effects count.
 */
#include "engine/EventScripts.h"

#include "controls/ScriptProperty.h"
#include "engine/Report.h"

void RunEventScript(ZReport& report, EReportEvent event) {
  // No exception is caught here: one raised by either branch reaches the caller.
  const ZEventScript& script = report.settings.events[event];
  if (script.kind == kScriptJavaScript) {
    report.EvaluateScript(script.text);
  } else if (script.kind == kScriptSql) {
    const fbl::smart_ptr<fbl::zsql::I_DataSource> source = report.get_DataSource();
    if (source) {
      source->SqlSelect(script.text.wstr(), fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                        fbl::zsql::kRandomAccess, nullptr);
    }
  }
}
