/*
 * Turns text with macros into a list of literal, field and keyword items, and such a list back
 * into text. ParseMacros scans once from left to right; ExpandMacros reads the cursor and page
 * values when it is called, so one parsed list gives new text after a test changes them. Dates and
 * times come out as fixed words, which keeps expected texts independent of the clock.
 */
#include "support/FakeControlReport.h"

#include <cwctype>
#include <utility>

#include "LT/text/TextUtils.h"

namespace zrtest {

namespace {

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

// Longest words first, so "pagetotal" is not read as "page".
int KeywordKind(const std::wstring& word) {
  static const std::pair<const wchar_t*, int> kWords[] = {
      {L"pagetotal", ZPropertyField::kPageTotal},     {L"page", ZPropertyField::kPageNumber},
      {L"datetime", ZPropertyField::kDateTime},       {L"date", ZPropertyField::kDate},
      {L"time", ZPropertyField::kTime},               {L"recordcount", ZPropertyField::kRecordCount},
      {L"record", ZPropertyField::kRecordNumber},     {L"column", ZPropertyField::kColumnNumber},
  };
  for (const auto& [text, kind] : kWords) {
    if (word == text) return kind;
  }
  // Zero tells ParseMacros that the word is no keyword, and the macro then leaves no item.
  return 0;
}

}  // namespace

std::vector<ZPropertyField> FakeControlReport::ParseMacros(const std::wstring& text) {
  std::vector<ZPropertyField> items;
  std::wstring literal;
  // Ends the literal gathered so far and empties it for the next one; adjacent macros put no empty
  // literal between them. "$F(a) x$(page)" gives the field a, the literal " x" and the page
  // number.
  auto flush = [&] {
    if (!literal.empty()) items.push_back({ZPropertyField::kLiteral, std::exchange(literal, {}), {}});
  };
  size_t i = 0;
  while (i < text.size()) {
    const bool field = text.compare(i, 3, L"$F(") == 0;
    if (!field && text.compare(i, 2, L"$(") != 0) {
      literal += text[i++];
      continue;
    }
    flush();
    const size_t open = i + (field ? 3 : 2);
    const size_t close = text.find(L')', open);
    std::wstring inner = text.substr(open, close == std::wstring::npos ? std::wstring::npos : close - open);
    // Without a closing bracket the rest of the text is taken as the name and the scan ends.
    i = close == std::wstring::npos ? text.size() : close + 1;
    if (field) {
      if (!LT::Trim(inner).empty()) items.push_back({ZPropertyField::kField, inner, {}});
    } else if (const int kind = KeywordKind(Lower(inner))) {
      items.push_back({kind, {}, {}});
    }
  }
  flush();
  return items;
}

std::wstring FakeControlReport::ExpandMacros(const std::vector<ZPropertyField>& macros) {
  std::wstring out;
  for (const ZPropertyField& item : macros) {
    switch (item.kind) {
      case ZPropertyField::kLiteral: out += item.name; break;
      case ZPropertyField::kField: {
        const int32_t column = cursor ? cursor->get_ColumnIndex(item.name) : -1;
        // A missing cursor and an unknown column both end here: the error is logged, nothing is
        // added and the remaining items still expand.
        if (column < 0) {
          LogError(L"Cannot find field \"" + item.name + L"\"");
        } else {
          out += cursor->get_ColumnValueString(static_cast<uint32_t>(column));
        }
        break;
      }
      case ZPropertyField::kPageNumber: out += std::to_wstring(page); break;
      case ZPropertyField::kPageTotal: out += std::to_wstring(pageTotal); break;
      case ZPropertyField::kRecordNumber: out += std::to_wstring(cursor ? cursor->get_Position() : 1); break;
      case ZPropertyField::kRecordCount: out += std::to_wstring(cursor ? cursor->get_RecordCount() : 0); break;
      case ZPropertyField::kDate: out += L"DATE"; break;
      case ZPropertyField::kDateTime: out += L"DATETIME"; break;
      case ZPropertyField::kTime: out += L"TIME"; break;
      case ZPropertyField::kColumnNumber: out += L"1"; break;
      default: break;
    }
  }
  return out;
}

}  // namespace zrtest
