#include "controls/ChartQuery.h"

#include <cerrno>
#include <cwchar>

#include "data/SqlDialect.h"
#include "platform/shared/BindValues.h"
#include "platform/shared/DecimalValue.h"
#include "platform/shared/Value.h"

namespace {

fbl::smart_ptr<fbl::I_Value> TextValue(const std::wstring& text) {
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_string);
  value->put_String(fbl::String(text));
  return value;
}

// A number outside quotes stays a number, so "LIMIT $F(n)" and "amount > $F(least)" keep
// their meaning; anything else is text.
fbl::smart_ptr<fbl::I_Value> BareValue(const std::wstring& text) {
  if (!fbl::IsPlainDecimal(text)) return TextValue(text);
  errno = 0;
  wchar_t* end = nullptr;
  if (text.find(L'.') == std::wstring::npos) {
    const long long number = std::wcstoll(text.c_str(), &end, 10);
    if (errno != ERANGE && end && *end == 0) {
      fbl::smart_ptr<fbl::I_Value> value = fbl::CreateValueLLong();
      value->put_LLong(number);
      return value;
    }
    return TextValue(text);
  }
  const double number = std::wcstod(text.c_str(), &end);
  if (errno == ERANGE || !end || *end != 0) return TextValue(text);
  fbl::smart_ptr<fbl::I_Value> value = fbl::CreateValueDouble();
  value->put_Double(number);
  return value;
}

// The text a MySQL escape (a backslash and `c`) stands for in a quoted string; \% and \_
// keep their backslash, as MySQL keeps it for LIKE.
std::wstring MySQLEscaped(wchar_t c) {
  switch (c) {
    case L'0': return std::wstring(1, L'\0');
    case L'b': return L"\b";
    case L'n': return L"\n";
    case L'r': return L"\r";
    case L't': return L"\t";
    case L'Z': return L"\x1a";
    case L'%':
    case L'_': return std::wstring(L"\\") + c;
    default: return std::wstring(1, c);
  }
}

// The text of a quoted string as written (without its quotes): '' is one quote, and where
// the server takes backslash escapes, each stands for its character.
std::wstring UnquotedText(const std::wstring& written, bool escapes) {
  std::wstring text;
  for (size_t i = 0; i < written.size(); ++i) {
    if (escapes && written[i] == L'\\' && i + 1 < written.size()) {
      text += MySQLEscaped(written[++i]);
      continue;
    }
    text += written[i];
    if (written[i] == L'\'' && i + 1 < written.size() && written[i + 1] == L'\'') ++i;
  }
  return text;
}

}  // namespace

ZChartQueryBuilder::ZChartQueryBuilder(const fbl::zsql::I_DataSource& source)
    : mSource(source), mEscapes(fbl::zsql::DialectOf(source) == fbl::zsql::SqlDialect::kMySQL) {}

void ZChartQueryBuilder::AddBind(fbl::smart_ptr<fbl::I_Value> value) {
  if (!mQuery.binds) mQuery.binds = fbl::smart_ptr<fbl::zsql::BindValues>(new fbl::zsql::BindValues);
  mQuery.text += mSource.GetBindName(mQuery.binds->get_Count());
  mQuery.binds->AddItem(value);
}

// Follows the quotes of the literal runs: '' inside a string is a quote of its text, and so
// is \' where the server takes backslash escapes (MySQL). While an open string holds a
// macro, its text is gathered unquoted and bound when it closes.
void ZChartQueryBuilder::AddLiteral(const std::wstring& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (!mInQuote) {
      if (c == L'\'') {
        mInQuote = true;
        mQuoteStart = mQuery.text.size();
        mQuoteBound = false;
        mBound.clear();
      }
      mQuery.text += c;
      continue;
    }
    if (mEscapes && c == L'\\' && i + 1 < text.size()) {
      mQuoteBound ? (void)(mBound += MySQLEscaped(text[i + 1])) : (void)(mQuery.text += text.substr(i, 2));
      ++i;
    } else if (c == L'\'' && i + 1 < text.size() && text[i + 1] == L'\'') {
      mQuoteBound ? (void)(mBound += L'\'') : (void)(mQuery.text += L"''");
      ++i;
    } else if (c == L'\'') {
      mInQuote = false;
      if (mQuoteBound) {
        AddBind(TextValue(mBound));
      } else {
        mQuery.text += c;
      }
    } else {
      mQuoteBound ? (void)(mBound += c) : (void)(mQuery.text += c);
    }
  }
}

void ZChartQueryBuilder::AddMacro(const std::wstring& value) {
  if (!mInQuote) {
    AddBind(BareValue(value));
    return;
  }
  if (!mQuoteBound) {
    // The string's text so far, without its opening quote.
    mBound = UnquotedText(mQuery.text.substr(mQuoteStart + 1), mEscapes);
    mQuery.text.resize(mQuoteStart);
    mQuoteBound = true;
  }
  mBound += value;
}

ZChartQuery ZChartQueryBuilder::Finish() {
  // A string left open holds the rest of the query; binding it keeps the value out of the SQL
  // text, and the query fails as the unquoted one would have.
  if (mInQuote && mQuoteBound) AddBind(TextValue(mBound));
  mInQuote = false;
  return std::move(mQuery);
}
