/*
 * Writes a query and, when given, its bind values to the report's error log as separate entries.
 */
#include "include/zreport/QueryLog.h"

#include "LT/text/TextUtils.h"

namespace fbl::zsql {

namespace {

std::wstring BindsText(const BindValues& binds) {
  std::wstring text = L"Binds: ( ";
  for (uint32_t i = 0; i < binds.get_Count(); ++i) {
    if (i > 0) text += L", ";
    const smart_ptr<I_Value> value = binds.get_ItemAt(i);
    text += value ? value->get_String(-1).wstr() : std::wstring(L"NULL");
  }
  return text + L" )";
}

}  // namespace

void LogQueryInfo(I_ReportLink* report, const LT::LString& query, smart_ptr<BindValues> binds) {
  if (!report) return;
  std::wstring line = query;
  // Line breaks become character 31, one for one, so CR LF leaves two and the query stays one
  // line.
  LT::ReplaceChar(line, L'\n', wchar_t{31});
  LT::ReplaceChar(line, L'\r', wchar_t{31});
  report->LogError(line);
  if (binds) report->LogError(BindsText(*binds));
}

}  // namespace fbl::zsql
