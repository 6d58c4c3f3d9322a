#pragma once

#include <string>
#include <vector>

#include "data/PropertyField.h"
#include "include/zreport/DataSource.h"

// A chart's data query with its macros turned into bind values, so a record's value can never
// become SQL text. Authors write text macros inside quotes ("region = '$F(region)'"): a quoted
// string that holds a macro becomes one bind value of its whole text; a macro outside quotes
// becomes a bind value of its own (a whole or decimal number when its text is one).
struct ZChartQuery {
  std::wstring text;
  fbl::smart_ptr<fbl::zsql::BindValues> binds;  // null when the query holds no macro
};

// `expand` gives the text of one macro for the current record.
template <class Expand>
ZChartQuery BindChartQuery(const std::vector<ZPropertyField>& macros, const fbl::zsql::I_DataSource& source,
                           Expand expand);

// The parts that do not depend on how macros expand.
class ZChartQueryBuilder {
 public:
  explicit ZChartQueryBuilder(const fbl::zsql::I_DataSource& source);
  void AddLiteral(const std::wstring& text);
  void AddMacro(const std::wstring& value);
  ZChartQuery Finish();

 private:
  void AddBind(fbl::smart_ptr<fbl::I_Value> value);

  const fbl::zsql::I_DataSource& mSource;
  bool mEscapes;  // a backslash in a quoted string takes the next character, as in MySQL
  ZChartQuery mQuery;
  bool mInQuote = false;
  size_t mQuoteStart = 0;   // where the open quoted string starts in the text
  bool mQuoteBound = false; // the open quoted string holds a macro: its text goes to mBound
  std::wstring mBound;
};

template <class Expand>
ZChartQuery BindChartQuery(const std::vector<ZPropertyField>& macros, const fbl::zsql::I_DataSource& source,
                           Expand expand) {
  ZChartQueryBuilder builder(source);
  for (const ZPropertyField& item : macros) {
    if (item.kind == ZPropertyField::kLiteral) {
      builder.AddLiteral(item.name);
    } else {
      builder.AddMacro(expand(item));
    }
  }
  return builder.Finish();
}
