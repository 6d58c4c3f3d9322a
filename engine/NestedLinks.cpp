/*
 * Narrows a child query to the record its owner stands on. Build has to run first: it reads the
 * binding and both maps, wraps the query in a derived table when there are links, and puts markers
 * in place of the bound references. SetMappedValue then gives each item its owner column. For a
 * record, QueryFor pastes raw values into a copy of the stored text, BindsFor collects the bind
 * values in marker order, and OrderedQuery appends the child's own order to such a text. QueryFor
 * and BindsFor both read through MasterValue, which moves the owner's cursor to the record asked
 * for.
 */
#include "engine/NestedLinks.h"

#include <cwctype>

#include "LT/tree/LContainer.h"
#include "data/SqlDialect.h"
#include "engine/DataBinding.h"
#include "engine/ParameterMacros.h"
#include "engine/QueryOrder.h"
#include "engine/Report.h"

namespace {

using fbl::smart_ptr;

// A tree of a property text; a text that is not a well-formed tree gives an empty tree, so
// half a mapping never counts.
void LoadTree(LT::LContainer& tree, const std::wstring& text) {
  if (text.empty() || !tree.LoadXml(text)) tree.Clear();
  tree.SetCurrentPath(L"/");
}

// Detection uses the same reference parser as the replacement, so a reference that is found
// is also replaced ("$P!( id )" included).
bool HasValueReference(const std::wstring& query, const std::wstring& name) {
  // The reference is replaced by nothing in a copy: if the copy then differs, there was one, and
  // the caller's text stays as it was.
  std::wstring copy = query;
  ReplaceParameterReference(copy, name, std::wstring());
  return copy != query;
}

bool HasRawReference(const std::wstring& query, const std::wstring& name) {
  std::wstring copy = query;
  ReplaceRawParameterReference(copy, name, std::wstring());
  return copy != query;
}

// An identifier in the data source's quotes, with the quote doubled inside it.
std::wstring QuotedIdentifier(const std::wstring& name, wchar_t quote) {
  std::wstring out(1, quote);
  for (wchar_t c : name) {
    out += c;
    // With " as the quote, the name a"b comes out as "a""b", so a quote inside a name does not end
    // the identifier early.
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

}  // namespace

std::wstring LinkParameterName(size_t link) { return L"_P" + std::to_wstring(link); }

// "2024-01-31" and "1.5" pass. "a b" fails on its space, and "a--b" fails although a single "-" is
// allowed, because "--" starts a comment in SQL. An empty text fails too, as it would leave a gap
// in the statement.
bool IsSafeRawValue(const std::wstring& text) {
  if (text.empty() || text.find(L"--") != std::wstring::npos) return false;
  for (wchar_t c : text) {
    // What counts as a letter here depends on the C locale in force.
    if (!std::iswalnum(static_cast<wint_t>(c)) && std::wstring_view(L"_.-+:").find(c) == std::wstring_view::npos) {
      return false;
    }
  }
  return true;
}

smart_ptr<fbl::I_Value> CopyValue(const fbl::I_Value& value) {
  smart_ptr<fbl::I_Value> copy;
  switch (value.get_Category()) {
    case fbl::vcInteger:
      copy = fbl::CreateValueLLong();
      copy->put_LLong(value.get_LLong());
      break;
    case fbl::vcBoolean:
      copy = fbl::CreateValueBoolean();
      copy->put_Boolean(value.get_Boolean());
      break;
    case fbl::vcReal:
      copy = fbl::CreateValueDouble();
      copy->put_Double(value.get_Double());
      break;
    default:
      // A category without a case of its own is copied as its string form.
      copy = smart_ptr<fbl::I_Value>(new fbl::Value_string);
      copy->put_String(value.get_String());
      break;
  }
  // The type was chosen by category above, so a null integer stays an integer that is null.
  if (value.get_IsNull()) copy->put_IsNull(true);
  return copy;
}

void ZNestedLinks::Build(const std::wstring& binding, const std::wstring& mapParameters, const std::wstring& mapFields,
                         bool detectRaw, const smart_ptr<fbl::zsql::I_DataSource>& rootSource) {
  // The old items are kept in the order of their numbers, bound then raw, because the loop at the
  // end matches them to the new ones by number.
  std::vector<Item> before = std::move(mBound);
  before.insert(before.end(), mRaw.begin(), mRaw.end());
  mBound.clear();
  mRaw.clear();
  std::wstring dataSource;
  std::wstring query;
  ReadDataBinding(binding, dataSource, query, mParameters, nullptr);
  mQueryGiven = !query.empty();

  LT::LContainer parameters;
  LoadTree(parameters, mapParameters);
  for (const std::wstring* key : parameters.GetValueKeys()) {
    Item item{LT::LContainer::GetNameFromPath(*key), parameters.GetString(*key), {}, -1};
    const bool raw = detectRaw && HasRawReference(query, item.name);
    // A name referred to both ways goes into both lists and so gets two numbers. A name the query
    // does not refer to is still bound, but gets no marker.
    if (!raw || HasValueReference(query, item.name)) mBound.push_back(item);
    if (raw) mRaw.push_back(std::move(item));
  }

  LT::LContainer fields;
  LoadTree(fields, mapFields);
  const std::wstring unlinked = query;
  const wchar_t quote = rootSource ? rootSource->get_QuoteChar() : L'"';
  // SQL Server takes neither a WITH list nor an ORDER BY without a row limit inside the
  // derived table: the child's query is made fit there.
  const fbl::zsql::SqlDialect dialect = fbl::zsql::DialectOf(rootSource.get());
  size_t link = 0;
  for (const std::wstring* key : fields.GetNodeKeys()) {  // node keys end with '/'
    const std::wstring& master = fields.GetString(*key + L"Main");
    const std::wstring& column = fields.GetString(*key + L"Sub");
    // The first incomplete link ends the list, so later ones are dropped and the link numbers have
    // no gaps.
    if (master.empty() || column.empty()) break;
    const std::wstring name = LinkParameterName(link);
    if (link == 0) {
      // Only the first link wraps the query; the others add to its WHERE. Links on columns a and b
      // end the text with: as foo WHERE "a"=$P(_P0) AND "b"=$P(_P1).
      const DerivedTableParts inner = DerivedTableQuery(query, dialect, false);
      query = inner.with + L"SELECT * FROM (" + inner.body + L") as foo WHERE ";
    } else {
      query += L" AND ";
    }
    query += QuotedIdentifier(column, quote) + L"=$P(" + name + L")";
    mBound.push_back({name, master, {}, -1});
    ++link;
  }

  // Markers are numbered over the items the query refers to, so the bind values and the
  // markers always agree in number.
  uint64_t marker = 0;
  // The marker number counts marked items only. With three bound items of which the second is not
  // referred to, the first gets marker 0 and the third marker 1. BindsFor skips the same items in
  // the same order, so change both together.
  for (Item& item : mBound) {
    item.marked = HasValueReference(query, item.name);
    if (!item.marked) continue;
    ReplaceParameterReference(query, item.name, rootSource ? rootSource->GetBindName(marker) : L"?");
    ++marker;
  }
  mQuery = std::move(query);
  mLinkedQuery = link > 0 ? unlinked : std::wstring();
  mOrderRead = false;
  mOrder.clear();
  // An item keeps its column only if the same number still has the same master-side text.
  // SetMappedValue also clears the index, so the column is looked up again in the cursor.
  for (size_t i = 0; i < before.size() && i < get_MappedCount(); ++i) {
    if (get_MappedSource(i) == before[i].source) SetMappedValue(i, before[i].column);
  }
}

const std::wstring& ZNestedLinks::get_MappedSource(size_t i) const {
  static const std::wstring kNone;
  if (i < mBound.size()) return mBound[i].source;
  // i is at least mBound.size() here, so the unsigned subtraction does not wrap.
  if (i - mBound.size() < mRaw.size()) return mRaw[i - mBound.size()].source;
  return kNone;
}

void ZNestedLinks::SetMappedValue(size_t i, const std::wstring& column) {
  Item* item = i < mBound.size() ? &mBound[i] : i - mBound.size() < mRaw.size() ? &mRaw[i - mBound.size()] : nullptr;
  if (!item) return;
  item->column = column;
  item->index = -1;
}

smart_ptr<const fbl::I_Value> ZNestedLinks::MasterValue(Item& item, fbl::zsql::I_DataSourceCursor& cursor,
                                                        uint32_t record) {
  if (item.column.empty()) return nullptr;
  if (item.index < 0) {
    try {
      item.index = cursor.get_ColumnIndex(item.column);
    } catch (...) {
      item.index = -1;  // asked again on the next record
    }
  }
  if (item.index < 0) return nullptr;
  // The cursor is moved only when it stands elsewhere, and it is left on this record afterwards.
  if (cursor.get_Position() != record) cursor.put_Position(record);
  smart_ptr<const fbl::I_Value> value = cursor.get_ColumnValue(static_cast<uint32_t>(item.index));
  return value && !value->get_IsNull() ? value : nullptr;
}

std::wstring ZNestedLinks::QueryFor(const smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor, uint32_t record,
                                    ZReport& owner) {
  std::wstring query = mQuery;
  if (!cursor) return query;
  for (Item& item : mRaw) {
    const smart_ptr<const fbl::I_Value> value = MasterValue(item, *cursor, record);
    // A null or missing master value leaves the reference in the text, without a log line.
    if (!value) continue;
    const std::wstring text = value->get_String(-1).wstr();
    if (IsSafeRawValue(text)) {
      ReplaceRawParameterReference(query, item.name, text);
    } else {
      owner.LogError(L"Raw parameter '" + item.name + L"' left out of the query: its value is not a plain name, code or number");
    }
  }
  return query;
}

std::wstring ZNestedLinks::OrderedQuery(const std::wstring& query, fbl::zsql::I_DataSource* source,
                                        const smart_ptr<fbl::zsql::BindValues>& binds) {
  if (mLinkedQuery.empty() || HasRaw() || !source) return query;
  if (!mOrderRead) {
    // Set before the database is asked: if the select throws, later calls return the query without
    // an order instead of running it again.
    mOrderRead = true;
    const fbl::zsql::SqlDialect dialect = fbl::zsql::DialectOf(*source);
    if (HasOwnOrderBy(mLinkedQuery, dialect)) {
      std::vector<std::wstring> names;
      // The record's query already holds markers, so the select needs the record's binds even
      // though it gives no rows.
      const DerivedTableParts linked = DerivedTableQuery(query, dialect, true);
      const smart_ptr<fbl::zsql::I_DataSourceCursor> columns =
          source->SqlSelect(linked.with + L"SELECT * FROM (" + linked.body + L") as foo WHERE 1=0",
                            fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly, fbl::zsql::kRandomAccess, binds);
      for (uint32_t c = 0; columns && c < columns->get_ColumnCount(); ++c) names.push_back(columns->get_ColumnName(c));
      mOrder = RepeatableOrderTerms(mLinkedQuery, names, true, nullptr, dialect);
    }
  }
  return mOrder.empty() ? query : query + L" ORDER BY " + mOrder;
}

smart_ptr<fbl::zsql::BindValues> ZNestedLinks::BindsFor(const smart_ptr<fbl::zsql::I_DataSourceCursor>& cursor,
                                                         uint32_t record) {
  if (mBound.empty() || !cursor) return nullptr;
  smart_ptr<fbl::zsql::BindValues> binds(new fbl::zsql::BindValues);
  for (Item& item : mBound) {
    if (!item.marked) continue;
    const smart_ptr<const fbl::I_Value> value = MasterValue(item, *cursor, record);
    // A missing value still takes its place in the list; leaving it out would shift each later
    // value to the wrong marker.
    binds->AddItem(value ? CopyValue(*value) : nullptr);
  }
  return binds;
}
