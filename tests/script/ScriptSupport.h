#pragma once

#include <string>

#include "engine/Report.h"
#include "script/ScriptPolicy.h"
#include "support/DefinitionBuilder.h"
#include "support/Reports.h"
#include "support/SalesDatabase.h"

namespace zrtest {

// A report over the sales fixture with a report band named Sales and, when given, a body
// band with the controls of `body` (node name, type, properties).
inline ReportPtr SalesReport(const SalesDatabase& sales, const DefinitionBuilder& definition,
                             const std::wstring& query = L"SELECT region, item, amount FROM sales ORDER BY rowid") {
  return MakeReport(Select(*sales.OpenSQLite(), query), definition.Xml());
}

// The value of an event property that holds a script ("pre_place", "post_build" ...).
inline std::wstring EventScript(const std::wstring& script) { return TreeXml({{L"/lang", L"4"}, {L"/script", script}}); }

inline DefinitionBuilder SalesDefinition() {
  DefinitionBuilder definition;
  definition.Control(L"C01_Sales", L"report",
                     {{L"name", L"Sales"}, {L"paper", L"A4"}, {L"size", L"840;300"}, {L"margin_left", L"10"},
                      {L"margin_top", L"10"}, {L"margin_right", L"10"}, {L"margin_bottom", L"10"}});
  return definition;
}

// The log text without the heading lines that name the report.
inline std::wstring WithoutHeadings(const std::wstring& log) {
  std::wstring kept;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find(L'\n', start);
    end = end == std::wstring::npos ? log.size() : end + 1;
    if (log.compare(start, 7, L"====== ") != 0) kept.append(log, start, end - start);
    start = end;
  }
  return kept;
}

// Evaluates a text in the report's context; the log taken with it.
struct Evaluated {
  std::wstring value;
  std::wstring log;
};
inline Evaluated Evaluate(const ReportPtr& report, const std::wstring& text) {
  Evaluated result;
  result.value = report->EvaluateScript(fbl::String(text)).wstr();
  result.log = WithoutHeadings(report->TakeLogs().wstr());
  return result;
}

// Sets the time limit of script calls for the guard's life (runtimes made meanwhile).
class ScriptTimeLimit {
 public:
  explicit ScriptTimeLimit(uint32_t milliseconds) : mBefore(GetScriptLimits().timeLimitMs) {
    SetScriptTimeLimit(milliseconds);
  }
  ~ScriptTimeLimit() { SetScriptTimeLimit(mBefore); }
  ScriptTimeLimit(const ScriptTimeLimit&) = delete;
  ScriptTimeLimit& operator=(const ScriptTimeLimit&) = delete;

 private:
  uint32_t mBefore;
};

}  // namespace zrtest
