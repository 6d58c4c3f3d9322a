/*
 * Turns parameter values into bind values for SQL text. ZBindWriter::Write stores a value and
 * returns a token to put in the text; Finish, called on the completed text, swaps each token for
 * the source's bind name. Binding thus follows the order in the final text, not that of the Write
 * calls: a dropped token binds nothing, and one that appears twice binds twice.
 */
#include "engine/ParameterBinds.h"

#include <cerrno>
#include <cwchar>

#include "LT/text/NumberText.h"
#include "engine/QueryState.h"

namespace {

// Brackets a token's number; no SQL text holds this character.
constexpr wchar_t kTokenMark = L'\u0001';

uint32_t GivenCount(const fbl::smart_ptr<fbl::zsql::BindValues>& binds) { return binds ? binds->get_Count() : 0; }

}  // namespace

ZBindWriter::ZBindWriter(const fbl::zsql::I_DataSource& source, fbl::smart_ptr<fbl::zsql::BindValues> given)
    : mSource(source), mGiven(std::move(given)) {}

std::wstring ZBindWriter::Write(uint32_t kind, const std::wstring& value) {
  std::wstring token(1, kTokenMark);
  LT::AppendInt(token, static_cast<int64_t>(mValues.size()));
  token += kTokenMark;
  mValues.push_back(MakeParameterValue(kind, value));
  return token;
}

fbl::smart_ptr<fbl::zsql::BindValues> ZBindWriter::Finish(std::wstring& text) const {
  fbl::smart_ptr<fbl::zsql::BindValues> binds;
  std::wstring out;
  size_t from = 0;
  for (size_t open = text.find(kTokenMark); open != std::wstring::npos; open = text.find(kTokenMark, from)) {
    const size_t close = text.find(kTokenMark, open + 1);
    if (close == std::wstring::npos) break;
    const size_t number = static_cast<size_t>(LT::ToInt(text.substr(open + 1, close - open - 1)));
    if (number >= mValues.size()) break;
    if (!binds) {
      // The given binds go first into a fresh list, so they keep their positions and mGiven's own
      // list does not grow.
      binds = fbl::smart_ptr<fbl::zsql::BindValues>(new fbl::zsql::BindValues);
      for (uint32_t i = 0; i < GivenCount(mGiven); ++i) binds->AddItem(mGiven->get_ItemAt(i));
    }
    out.append(text, from, open - from);
    // The name is asked for before the value is added, so the count is the value's zero-based
    // position: after two given binds the first token gets GetBindName(2).
    out += mSource.GetBindName(binds->get_Count());
    binds->AddItem(mValues[number]);
    from = close + 1;
  }
  if (!binds) return mGiven;
  out.append(text, from, std::wstring::npos);
  text = std::move(out);
  return binds;
}

fbl::smart_ptr<fbl::I_Value> MakeParameterValue(uint32_t kind, const std::wstring& value) {
  fbl::smart_ptr<fbl::I_Value> result;
  if (IsLiteralOfKind(kind, value)) {
    if (kind == ZParameter::kBoolean) {
      result = fbl::CreateValueBoolean();
      result->put_Boolean(value == L"true" || value == L"1");
      return result;
    }
    if (kind == ZParameter::kDecimal) {
      result = fbl::CreateValueDouble();
      result->put_Double(LT::ToDouble(value));
      return result;
    }
    // wcstoll sets errno on overflow but does not clear it on success, hence the reset.
    // 99999999999999999999 does not fit and falls through to be bound as text.
    errno = 0;
    const long long number = std::wcstoll(value.c_str(), nullptr, 10);
    if (errno != ERANGE) {
      result = fbl::CreateValueLLong();
      result->put_LLong(number);
      return result;
    }
  }
  result = fbl::smart_ptr<fbl::I_Value>(new fbl::Value_string);
  result->put_String(fbl::String(value));
  return result;
}

// Entries keep the order of the binds, with an empty text for a null pointer. The type number
// leads, so equal texts of different types differ, and the colon tells a value of "-" from a null.
std::vector<std::wstring> DescribeBinds(const fbl::smart_ptr<fbl::zsql::BindValues>& binds) {
  std::vector<std::wstring> out;
  for (uint32_t i = 0; i < GivenCount(binds); ++i) {
    const fbl::smart_ptr<fbl::I_Value> value = binds->get_ItemAt(i);
    std::wstring text;
    if (value) {
      LT::AppendInt(text, value->get_Type());
      text += value->get_IsNull() ? L"-" : L":" + value->get_String().wstr();
    }
    out.push_back(std::move(text));
  }
  return out;
}
