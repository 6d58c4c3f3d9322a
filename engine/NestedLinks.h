#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/zreport/DataSource.h"
#include "platform/shared/BindValues.h"

class ZReport;

// How a nested report's query is narrowed to the owner's current record: parameters of the
// child query that take owner values ("map_parameters") and field links that add one
// condition per link ("map_fields"). A bound item becomes a bind value of the child query; a
// raw item ("$P!(name)") is pasted into its text.
//
// Items are numbered bound first, then raw: the report loader resolves each item's
// master-side text to a column of the owner's query by that number. A master column is looked
// up by name once and then read by index; a failed lookup is asked again on the next record.
class ZNestedLinks {
 public:
  struct Item {
    std::wstring name;    // the parameter name in the child query
    std::wstring source;  // the master-side text as the definition gives it
    std::wstring column;  // the owner's column, set by the loader; empty until then
    int32_t index = -1;   // the column's index in the owner's cursor; -1 while not found
    bool marked = false;  // a bound item the child query refers to: it has a marker
  };

  // Reads the data binding ("^query_text"), the parameters and the field links, and stores
  // the child query with the bound references turned into the root data source's markers.
  // Raw detection off (tables) makes every parameter bound. Replaces what an earlier build
  // read; an item whose master-side text stays keeps the owner column it was resolved to.
  void Build(const std::wstring& binding, const std::wstring& mapParameters, const std::wstring& mapFields,
             bool detectRaw, const fbl::smart_ptr<fbl::zsql::I_DataSource>& rootSource);

  size_t get_MappedCount() const { return mBound.size() + mRaw.size(); }
  // The master-side text of item i; empty out of range.
  const std::wstring& get_MappedSource(size_t i) const;
  // Sets the owner column of item i; out of range is ignored.
  void SetMappedValue(size_t i, const std::wstring& column);

  const std::wstring& Query() const { return mQuery; }
  const std::wstring& Parameters() const { return mParameters; }
  bool HasRaw() const { return !mRaw.empty(); }
  // The binding named a query.
  bool QueryGiven() const { return mQueryGiven; }
  size_t BoundCount() const { return mBound.size(); }

  // The child query for the owner's record: raw references replaced by the master values that
  // are safe to paste (others are refused in the owner's log and left as references).
  std::wstring QueryFor(const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor, uint32_t record, ZReport& owner);
  // The record's query with the child query's own order asked for again after the link
  // conditions: a database need not keep a derived table's order (MariaDB drops it). The
  // columns it may name are read once, by a run of the linked query that gives no rows.
  // Unchanged without links, with raw items (the columns may change) or without a source.
  std::wstring OrderedQuery(const std::wstring& query, fbl::zsql::I_DataSource* source,
                            const fbl::smart_ptr<fbl::zsql::BindValues>& binds);
  // The bind values for the record: copies of the master values, null where a value is missing.
  // Null without bound items or without an owner cursor.
  fbl::smart_ptr<fbl::zsql::BindValues> BindsFor(const fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor,
                                                 uint32_t record);

 private:
  // The master value of the item on the record; null when it has no column or none is found.
  fbl::smart_ptr<const fbl::I_Value> MasterValue(Item& item, fbl::zsql::I_DataSourceCursor& cursor, uint32_t record);

  std::vector<Item> mBound;
  std::vector<Item> mRaw;
  std::wstring mQuery;
  std::wstring mParameters;
  bool mQueryGiven = false;
  std::wstring mLinkedQuery;  // the child query the links wrap; empty without links
  bool mOrderRead = false;    // mOrder holds what can be repeated of its order
  std::wstring mOrder;
};

// A value of its own with the same type and content, so it outlives the cursor's row.
fbl::smart_ptr<fbl::I_Value> CopyValue(const fbl::I_Value& value);
// Whether a master value may be pasted into SQL text as it is: numbers, and texts of letters,
// digits and "_.-+:" only (names, dates, codes). Anything else could change the statement.
bool IsSafeRawValue(const std::wstring& text);
// The link's parameter name: "_P" and the link number in decimal.
std::wstring LinkParameterName(size_t link);
