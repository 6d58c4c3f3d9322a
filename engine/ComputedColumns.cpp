/*
 * Decides under which column name the main query carries an SQL text: a match among the cursor
 * columns is returned as it is, and other text is looked up by value in
 * report.query.computedColumns and added under the next counter number if it is new.
 */
#include "engine/ComputedColumns.h"

#include <algorithm>

#include "LT/text/NumberText.h"
#include "engine/Report.h"

namespace {

bool IsCursorColumn(const std::wstring& text, const ZColumnNames& columns) {
  return std::find(columns.begin(), columns.end(), text) != columns.end();
}

// Equal expressions share one column, so the query carries each once.
std::wstring RegisterExpression(ZReport& report, const std::wstring& expression) {
  ZQueryState& query = report.query;
  for (const auto& [name, known] : query.computedColumns) {
    if (known == expression) return name;
  }
  std::wstring name = L"InternalReportField";
  LT::AppendInt(name, query.computedCounter++);
  query.computedColumns.emplace(name, expression);
  return name;
}

}  // namespace

std::wstring AddComputedColumn(ZReport& report, const std::wstring& expression, const ZColumnNames& columns) {
  if (IsCursorColumn(expression, columns)) return expression;
  return RegisterExpression(report, expression);
}

std::wstring AddConditionColumn(ZReport& report, const std::wstring& condition, const ZColumnNames& columns) {
  // The bare condition is compared before it is wrapped, so a condition that is just a cursor
  // column keeps that column's own values.
  if (IsCursorColumn(condition, columns)) return condition;
  return RegisterExpression(report, L"CASE WHEN (" + condition + L") THEN 1 ELSE 0 END");
}
