#pragma once

#include <cstdint>
#include <string>

// One item of a parsed macro text, and a field reference that the query field rewriter
// collects. Literal text keeps its text in `name`.
struct ZPropertyField {
  // Item kinds; 1 to 6, 9 to 15, 17 to 19 and 21 to 23 are keywords of "$(...)".
  enum Kind : int32_t {
    kColumnNumber = 1,
    kColumnCount = 2,
    kDatabaseName = 3,
    kDate = 4,
    kDateTime = 5,
    kDay = 6,
    kField = 8,  // a field or column reference: `name` is the column
    kHour = 9,
    kMinute = 10,
    kMonth = 11,
    kMonthName = 12,
    kPageNumber = 13,
    kPageTotal = 14,
    kPaper = 15,
    kParameter = 16,  // `name` the parameter, `value` its default text
    kRecordNumber = 17,
    kRecordCount = 18,
    kReportName = 19,
    kLiteral = 20,
    kTime = 21,
    kWeekday = 22,
    kYear = 23,
  };

  int32_t kind = kLiteral;
  std::wstring name;
  std::wstring value;

  bool operator==(const ZPropertyField&) const = default;
};
