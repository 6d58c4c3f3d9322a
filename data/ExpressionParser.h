#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/PropertyField.h"
#include "include/zreport/DataSource.h"
#include "platform/shared/Export.h"

// Rewrites an SQL text so that each reference to a known field name becomes a numbered
// marker ":1", ":2", ... and lists the replaced names, in marker order, as field records.
// Names called as functions, string literals and comments are left alone.
class FBL_API ZRP_ExpressionParser {
 public:
  explicit ZRP_ExpressionParser(const std::vector<std::wstring>& names);
  explicit ZRP_ExpressionParser(fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor);
  ZRP_ExpressionParser(const ZRP_ExpressionParser&) = default;
  ZRP_ExpressionParser(ZRP_ExpressionParser&&) = default;
  ZRP_ExpressionParser& operator=(const ZRP_ExpressionParser&) = default;
  ZRP_ExpressionParser& operator=(ZRP_ExpressionParser&&) = default;
  virtual ~ZRP_ExpressionParser() = default;

  // True when this call replaced at least one name. Fields of earlier calls are kept, so a
  // name already listed keeps its number.
  bool Parse(const std::wstring& query);
  const std::wstring& get_Query() const { return mText; }
  const std::vector<ZPropertyField>& get_Fields() const { return mFields; }
  void SwapQuery(std::wstring& query) { mText.swap(query); }
  void SwapFields(std::vector<ZPropertyField>& fields) { mFields.swap(fields); }

  // MySQL-family text: a backslash inside a string literal escapes the next character, so
  // 'it\'s' stays one string. Off by default (standard SQL keeps the backslash literal).
  void put_BackslashEscapes(bool on) { mBackslashEscapes = on; }

 protected:
  void NextToken();
  void ProcessToken();
  void AddToToken(wchar_t ch);
  void SkipComment();
  void SkipLine();
  void ProcessMacros() {}
  void ReadField() {}
  void ReadParameter() {}
  void ReadRuntimeValue() {}

 private:
  // Length of the comment opening at `at` (0 when none starts there).
  size_t CommentEnd(size_t at) const;
  bool FollowedByCall() const;
  uint32_t FieldNumber(const std::wstring& name);

  std::set<std::wstring> mNames;
  std::vector<ZPropertyField> mFields;
  wchar_t mQuote = 0;
  uint64_t mPosition = 0;
  bool mInString = false;
  std::wstring mText;
  uint64_t mLength = 0;
  std::wstring mToken;
  uint64_t mTokenStart = 0;
  uint32_t mCounter = 0;
  bool mReplaced = false;
  bool mBackslashEscapes = false;
};
