#pragma once

#include <string>
#include <vector>

class ZReport;

// The column names of the report's main cursor when its definition is loaded.
using ZColumnNames = std::vector<std::wstring>;

// The name of the column that carries an SQL expression in the main query: a cursor column
// of exactly that name, else the computed column with exactly that expression, else a new
// one, "InternalReportField" and the next number.
std::wstring AddComputedColumn(ZReport& report, const std::wstring& expression, const ZColumnNames& columns);
// The same for a condition, carried as 1 or 0.
std::wstring AddConditionColumn(ZReport& report, const std::wstring& condition, const ZColumnNames& columns);
