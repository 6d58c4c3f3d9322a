#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ParameterMacros.h"
#include "include/zreport/DataSource.h"

// Writes value references as bind values of a data source, so no value becomes SQL text.
// While a query is put together each value stands as a token of its own; Finish then puts
// the data source's markers in their place, numbered in the order the tokens stand in the
// text, after the bind values the query already has.
class ZBindWriter final : public I_ValueWriter {
 public:
  ZBindWriter(const fbl::zsql::I_DataSource& source, fbl::smart_ptr<fbl::zsql::BindValues> given);
  std::wstring Write(uint32_t kind, const std::wstring& value) override;

  // Turns the tokens of `text` into markers and gives the bind values that go with it: the
  // given array itself when the text holds no token.
  fbl::smart_ptr<fbl::zsql::BindValues> Finish(std::wstring& text) const;

 private:
  const fbl::zsql::I_DataSource& mSource;
  fbl::smart_ptr<fbl::zsql::BindValues> mGiven;
  std::vector<fbl::smart_ptr<fbl::I_Value>> mValues;  // by token number
};

// The typed value of a parameter: a boolean, whole or decimal number when the text is a
// literal of its kind, else a text.
fbl::smart_ptr<fbl::I_Value> MakeParameterValue(uint32_t kind, const std::wstring& value);
// The type and text of each bind value, to tell whether two runs got the same values.
std::vector<std::wstring> DescribeBinds(const fbl::smart_ptr<fbl::zsql::BindValues>& binds);
