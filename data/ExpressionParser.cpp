#include "data/ExpressionParser.h"

#include <cwctype>

// A single left-to-right pass over the text, rewritten in place: a token is read, and when it
// is a known name outside strings and comments and not called as a function, the characters
// it spans (quotes of a quoted identifier included) are replaced by its marker, and reading
// goes on right after the marker.

namespace {

constexpr wchar_t kDelimiters[] = L"{}=:,<>.()%';+-*/&|~ $\n\r\t";

bool IsDelimiter(wchar_t ch) {
  if (ch == 0) return true;
  for (const wchar_t* d = kDelimiters; *d; ++d)
    if (*d == ch) return true;
  return false;
}

wchar_t ClosingQuote(wchar_t opening) { return opening == L'[' ? L']' : opening; }

bool IsBlank(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n'; }

std::wstring Lower(std::wstring text) {
  for (auto& ch : text) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  return text;
}

// Just after the first "/" preceded by "*", searching from `at` itself (so "/*/" is already a
// whole comment); the end of the text when there is none.
size_t BlockCommentEnd(const std::wstring& text, size_t at) {
  for (size_t i = at; i < text.size(); ++i)
    if (text[i] == L'/' && i > 0 && text[i - 1] == L'*') return i + 1;
  return text.size();
}

// Just past the next CR or LF, or the end of the text.
size_t LineEnd(const std::wstring& text, size_t at) {
  for (size_t i = at; i < text.size(); ++i)
    if (text[i] == L'\r' || text[i] == L'\n') return i + 1;
  return text.size();
}

}  // namespace

ZRP_ExpressionParser::ZRP_ExpressionParser(const std::vector<std::wstring>& names) {
  for (const auto& name : names) mNames.insert(Lower(name));
}

ZRP_ExpressionParser::ZRP_ExpressionParser(fbl::smart_ptr<fbl::zsql::I_DataSourceCursor> cursor) {
  if (!cursor) return;
  for (uint32_t column = 0; column < cursor->get_ColumnCount(); ++column)
    mNames.insert(Lower(cursor->get_ColumnName(column)));
}

bool ZRP_ExpressionParser::Parse(const std::wstring& query) {
  mCounter = 0;
  mReplaced = false;
  mQuote = 0;
  mPosition = 0;
  mInString = false;
  if (&query != &mText) mText = query;
  mLength = mText.size();
  for (NextToken(); !mToken.empty(); NextToken()) ProcessToken();
  return mReplaced;
}

size_t ZRP_ExpressionParser::CommentEnd(size_t at) const {
  const wchar_t ch = mText[at];
  const wchar_t next = at + 1 < mLength ? mText[at + 1] : 0;
  if (ch == L'/' && next == L'*') return BlockCommentEnd(mText, at);
  if (ch == L'#' || (ch == L'-' && next == L'-')) return LineEnd(mText, at);
  return at;
}

void ZRP_ExpressionParser::NextToken() {
  mToken.clear();
  while (mPosition < mLength) {
    const wchar_t ch = mText[mPosition];
    if (mInString && ch != L'\'') {
      // An escaped character, quote included, stays inside the string.
      if (mBackslashEscapes && ch == L'\\' && mPosition + 1 < mLength) AddToToken(ch);
      AddToToken(mText[mPosition]);
      continue;
    }
    if (mQuote != 0) {
      ++mPosition;
      if (ch != ClosingQuote(mQuote)) {
        mToken += ch;
        continue;
      }
      mQuote = 0;
      // An empty quoted identifier names nothing; reading goes on instead of ending the parse.
      if (mToken.empty()) continue;
      return;
    }
    if (ch == L'"' || ch == L'[' || ch == L'`') {
      mQuote = ch;
      mTokenStart = mPosition++;
      continue;
    }
    if (mToken.empty()) {
      const size_t end = CommentEnd(mPosition);
      if (end != mPosition) {
        mPosition = end;
        continue;
      }
    }
    if (static_cast<uint32_t>(ch) > 127 || !IsDelimiter(ch)) {
      AddToToken(ch);
      continue;
    }
    if (mToken.empty()) {
      mTokenStart = mPosition++;
      mToken = ch;
    }
    return;
  }
}

void ZRP_ExpressionParser::AddToToken(wchar_t ch) {
  if (mQuote == 0 && mToken.empty()) mTokenStart = mPosition;
  ++mPosition;
  mToken += ch;
}

void ZRP_ExpressionParser::SkipComment() { mPosition = BlockCommentEnd(mText, mPosition); }

void ZRP_ExpressionParser::SkipLine() { mPosition = LineEnd(mText, mPosition); }

bool ZRP_ExpressionParser::FollowedByCall() const {
  size_t at = mPosition;
  while (at < mLength) {
    if (IsBlank(mText[at])) {
      ++at;
      continue;
    }
    const size_t end = CommentEnd(at);
    if (end == at) return mText[at] == L'(';
    at = end;
  }
  return false;
}

uint32_t ZRP_ExpressionParser::FieldNumber(const std::wstring& name) {
  for (size_t i = 0; i < mFields.size(); ++i)
    if (mFields[i].kind == ZPropertyField::kField && mFields[i].name == name) return static_cast<uint32_t>(i + 1);
  mFields.push_back({ZPropertyField::kField, name, L""});
  ++mCounter;
  return static_cast<uint32_t>(mFields.size());
}

void ZRP_ExpressionParser::ProcessToken() {
  if (mToken == L"'") {
    mInString = !mInString;
    return;
  }
  if (mInString || mToken == L"$") return;
  const std::wstring name = Lower(mToken);
  if (!mNames.count(name) || FollowedByCall()) return;
  mReplaced = true;
  const std::wstring marker = L":" + std::to_wstring(FieldNumber(name));
  mText.replace(mTokenStart, mPosition - mTokenStart, marker);
  mPosition = mTokenStart + marker.size();
  mLength = mText.size();
}
