/*
 * Cuts a text into property fields in one pass from left to right. Run looks for a macro at each
 * position, first flushes the literal text before it, then hands over to ReadKeyword or
 * ReadArgument. These append at most one item and return the position after the macro, where the
 * next literal starts. Expressions go through the caller's registrar and come back as ordinary
 * field items.
 */
#include "engine/MacroParser.h"

#include <cwctype>
#include <optional>

#include "LT/text/TextUtils.h"

namespace {

using Kind = ZPropertyField::Kind;

// A keyword decided by its leading letters; `next`, when set, is the letter after them that
// turns the keyword into its sibling.
struct Keyword {
  // Must be lower case, like `next`: only the text is folded before the comparison.
  const wchar_t* letters;
  Kind kind;
  wchar_t next;
  Kind nextKind;
};

// No entry's letters begin another's, so at most one can match and the order is free.
// "$(PageTotal)" matches "page", and the 't' after it turns it into kPageTotal; "$(monthname)"
// becomes kMonthName through its 'n'.
constexpr Keyword kKeywords[] = {
    {L"column", ZPropertyField::kColumnNumber, L't', ZPropertyField::kColumnCount},
    {L"db", ZPropertyField::kDatabaseName, 0, {}},
    {L"date", ZPropertyField::kDate, L't', ZPropertyField::kDateTime},
    {L"day", ZPropertyField::kDay, 0, {}},
    {L"h", ZPropertyField::kHour, 0, {}},
    {L"mi", ZPropertyField::kMinute, 0, {}},
    {L"month", ZPropertyField::kMonth, L'n', ZPropertyField::kMonthName},
    {L"page", ZPropertyField::kPageNumber, L't', ZPropertyField::kPageTotal},
    {L"pap", ZPropertyField::kPaper, 0, {}},
    {L"record", ZPropertyField::kRecordNumber, L't', ZPropertyField::kRecordCount},
    {L"rep", ZPropertyField::kReportName, 0, {}},
    {L"t", ZPropertyField::kTime, 0, {}},
    {L"w", ZPropertyField::kWeekday, 0, {}},
    {L"y", ZPropertyField::kYear, 0, {}},
};

wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

class Parser {
 public:
  Parser(const std::wstring& text, const ZExpressionRegistrar& addExpression)
      : mText(text), mAddExpression(addExpression) {}

  std::vector<ZPropertyField> Run() {
    // Start of the literal text not yet added. For "No. $F(id)!" the macro is found at 4, "No. "
    // is added, reading goes on at 7 and returns 10, and "!" follows as the last literal.
    size_t segment = 0;
    size_t i = 0;
    while (i < mText.size()) {
      const wchar_t reader = MacroAt(i);
      if (reader == 0) {
        ++i;
        continue;
      }
      AddLiteral(segment, i);
      // Skips the opening: two characters for "$(", three for "$F(" and its like.
      i = reader == L'(' ? ReadKeyword(i + 2) : ReadArgument(reader, i + 3);
      segment = i;
    }
    AddLiteral(segment, mText.size());
    // Moves the items out, so a parser serves for one run.
    return std::move(mItems);
  }

 private:
  // '(' for "$(", the lower-case letter for "$F(", "$E(" and "$P("; 0 for no macro.
  wchar_t MacroAt(size_t i) const {
    if (mText[i] != L'$' || i + 1 >= mText.size()) return 0;
    if (mText[i + 1] == L'(') return L'(';
    const wchar_t letter = Lower(mText[i + 1]);
    const bool known = letter == L'f' || letter == L'e' || letter == L'p';
    // A '$' that opens no macro is plain text and stays in the current literal.
    return known && i + 2 < mText.size() && mText[i + 2] == L'(' ? letter : 0;
  }

  void AddLiteral(size_t from, size_t to) {
    // Empty runs add nothing, so adjacent macros have no blank literal between them.
    if (to > from) mItems.push_back({ZPropertyField::kLiteral, mText.substr(from, to - from), {}});
  }

  bool LettersAt(size_t at, const wchar_t* letters) const {
    for (; *letters; ++letters, ++at) {
      if (at >= mText.size() || Lower(mText[at]) != *letters) return false;
    }
    return true;
  }

  // Past the next ')', or the end of the text.
  size_t PastClose(size_t from) const {
    const size_t close = mText.find(L')', from);
    return close == std::wstring::npos ? mText.size() : close + 1;
  }

  size_t ReadKeyword(size_t at) {
    for (const Keyword& keyword : kKeywords) {
      if (!LettersAt(at, keyword.letters)) continue;
      const size_t after = at + std::char_traits<wchar_t>::length(keyword.letters);
      const bool sibling = keyword.next != 0 && after < mText.size() && Lower(mText[after]) == keyword.next;
      mItems.push_back({sibling ? keyword.nextKind : keyword.kind, {}, {}});
      break;
    }
    // Reached with or without a match: an unknown word is skipped up to its ')' and adds no item.
    // A known one is added even when the ')' is missing.
    return PastClose(at);
  }

  // The text up to the first ')', trimmed; none without a ')'.
  std::optional<std::wstring> ContentUpToClose(size_t at, size_t& next) const {
    // The first ')' ends the content, so field and parameter names cannot contain one.
    const size_t close = mText.find(L')', at);
    if (close == std::wstring::npos) {
      next = mText.size();
      return std::nullopt;
    }
    // `next` is set on both paths, so the caller can go on from it even when there is no content.
    next = close + 1;
    std::wstring content = mText.substr(at, close - at);
    return LT::Trim(content);
  }

  size_t ReadArgument(wchar_t reader, size_t at) {
    if (at < mText.size() && mText[at] == L')') return at + 1;
    // Expressions have a reader of their own because they may hold parentheses, as in a function
    // call.
    if (reader == L'e') return ReadExpression(at);
    size_t next = at;
    const std::optional<std::wstring> content = ContentUpToClose(at, next);
    if (!content || content->empty()) return next;
    if (reader == L'f') {
      mItems.push_back({ZPropertyField::kField, *content, {}});
    } else {
      AddParameter(*content);
    }
    return next;
  }

  void AddParameter(const std::wstring& content) {
    // Splits at the first '=', so "$P(a = b=c)" has the name "a" and the default "b=c". Without a
    // '=' the default stays empty, the same as for "$P(a=)".
    const size_t equals = content.find(L'=');
    if (equals == std::wstring::npos) {
      mItems.push_back({ZPropertyField::kParameter, content, {}});
      return;
    }
    std::wstring name = content.substr(0, equals);
    std::wstring value = content.substr(equals + 1);
    mItems.push_back({ZPropertyField::kParameter, LT::Trim(name), LT::Trim(value)});
  }

  // Parentheses inside quotes do not count; the expression ends at the ')' that closes it.
  size_t ReadExpression(size_t at) {
    // Counts the parentheses opened inside the expression: in "$E(sum(x) + 1)" the ')' after x
    // brings the depth from 1 back to 0, and the last one, met at 0, ends the macro.
    int depth = 0;
    wchar_t quote = 0;
    for (size_t i = at; i < mText.size(); ++i) {
      const wchar_t c = mText[i];
      if ((c == L'"' || c == L'\'') && depth == 0) {
        quote = quote == c ? 0 : c;
      } else if (quote == 0 && c == L'(') {
        ++depth;
      } else if (quote == 0 && c == L')') {
        if (depth == 0) {
          std::wstring expression = mText.substr(at, i - at);
          // A blank expression is not registered, and without a registrar the macro is dropped;
          // calling an empty std::function would throw. Either way reading goes on after the ')'.
          if (!LT::Trim(expression).empty() && mAddExpression) {
            mItems.push_back({ZPropertyField::kField, mAddExpression(expression), {}});
          }
          return i + 1;
        }
        --depth;
      }
    }
    // The closing ')' never came: nothing is registered and the rest of the text is consumed.
    return mText.size();
  }

  // Both references are borrowed from the caller and must outlive the parser; ParseMacroText uses
  // it within a single expression.
  const std::wstring& mText;
  const ZExpressionRegistrar& mAddExpression;
  std::vector<ZPropertyField> mItems;
};

}  // namespace

std::vector<ZPropertyField> ParseMacroText(const std::wstring& text, const ZExpressionRegistrar& addExpression) {
  if (text.empty()) return {};
  return Parser(text, addExpression).Run();
}
