#include "engine/QueryOrder.h"

#include <cwchar>
#include <cwctype>

#include "data/SqlQuoting.h"

// Design: a small tokenizer that knows the SQL texts a word may hide in (strings, quoted
// identifiers, comments) and the parenthesis depth of each token. The last ORDER BY at depth 0
// is the query's own; its terms are read one by one with a tiny grammar (a name or a position,
// then the sort options) up to the first term outside it.

using fbl::zsql::SqlDialect;

namespace {

struct Token {
  enum Kind { kWord, kQuoted, kNumber, kOther } kind;
  std::wstring text;  // as written
  int depth;
  size_t begin;  // where it starts in the query
};

bool IsWordChar(wchar_t c) { return c == L'_' || c == L'$' || std::iswalnum(static_cast<wint_t>(c)) || c > 127; }

std::vector<Token> Tokenize(const std::wstring& text, SqlDialect dialect) {
  std::vector<Token> tokens;
  int depth = 0;
  for (size_t i = 0; i < text.size();) {
    const wchar_t c = text[i];
    if (std::iswspace(static_cast<wint_t>(c))) {
      ++i;
    } else if (const size_t comment = fbl::zsql::LineCommentEnd(text, i, dialect); comment != i) {
      i = comment;
    } else if (c == L'/' && i + 1 < text.size() && text[i + 1] == L'*') {
      i = fbl::zsql::BlockCommentEnd(text, i);
    } else if (const size_t quoted = fbl::zsql::QuotedRunEnd(text, i, dialect); quoted != i) {
      // Names quoted as names; texts, E'...' and dollar quotes are no names.
      const bool name = c == L'"' || c == L'`' || c == L'[';
      tokens.push_back({name ? Token::kQuoted : Token::kOther, text.substr(i, quoted - i), depth, i});
      i = quoted;
    } else if (IsWordChar(c)) {
      size_t end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      const std::wstring word = text.substr(i, end - i);
      bool number = true;
      for (wchar_t d : word) number = number && std::iswdigit(static_cast<wint_t>(d));
      tokens.push_back({number ? Token::kNumber : Token::kWord, word, depth, i});
      i = end;
    } else {
      if (c == L')') --depth;
      tokens.push_back({Token::kOther, std::wstring(1, c), depth, i});
      if (c == L'(') ++depth;
      ++i;
    }
  }
  return tokens;
}

bool IsWord(const Token& token, const wchar_t* word) {
  if (token.kind != Token::kWord || token.text.size() != std::wcslen(word)) return false;
  for (size_t i = 0; i < token.text.size(); ++i) {
    if (std::towupper(static_cast<wint_t>(token.text[i])) != static_cast<wint_t>(word[i])) return false;
  }
  return true;
}

bool IsPunct(const Token& token, wchar_t c) { return token.kind == Token::kOther && token.text == std::wstring(1, c); }

// The name a quoted identifier stands for.
std::wstring Unquoted(const std::wstring& quoted) {
  const wchar_t close = quoted[0] == L'[' ? L']' : quoted[0];
  std::wstring name;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    name += quoted[i];
    if (quoted[i] == close && quoted[i + 1] == close) ++i;
  }
  return name;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  }
  return true;
}

// The name token names exactly one column: a second match would make the name ambiguous
// outside.
bool NamesOneColumn(const Token& name, const std::vector<std::wstring>& columns) {
  int matches = 0;
  for (const std::wstring& column : columns) {
    matches += name.kind == Token::kQuoted ? Unquoted(name.text) == column : SameIgnoringCase(name.text, column);
  }
  return matches == 1;
}

// The first token of the query's own ORDER BY list, or the token count.
size_t OrderListStart(const std::vector<Token>& tokens) {
  for (size_t i = tokens.size(); i-- > 1;) {
    if (tokens[i].depth == 0 && IsWord(tokens[i], L"BY") && tokens[i - 1].depth == 0 && IsWord(tokens[i - 1], L"ORDER")) {
      return i + 1;
    }
  }
  return tokens.size();
}

}  // namespace

bool HasOwnOrderBy(const std::wstring& query, SqlDialect dialect) {
  const std::vector<Token> tokens = Tokenize(query, dialect);
  return OrderListStart(tokens) < tokens.size();
}

std::wstring RepeatableOrderTerms(const std::wstring& query, const std::vector<std::wstring>& columns, bool positions,
                                  bool* whole, SqlDialect dialect) {
  if (whole) *whole = false;
  const std::vector<Token> tokens = Tokenize(query, dialect);
  std::wstring terms;
  size_t i = OrderListStart(tokens);
  while (i < tokens.size()) {
    // A name, maybe qualified (only its last part is seen outside), or a position.
    const Token* name = nullptr;
    if (tokens[i].kind == Token::kNumber) {
      const unsigned long position = std::wcstoul(tokens[i].text.c_str(), nullptr, 10);
      if (!positions || position < 1 || position > columns.size()) break;
      name = &tokens[i++];
    } else {
      while (i < tokens.size() && (tokens[i].kind == Token::kWord || tokens[i].kind == Token::kQuoted)) {
        name = &tokens[i++];
        if (i < tokens.size() && IsPunct(tokens[i], L'.')) {
          ++i;
          name = nullptr;
          continue;
        }
        break;
      }
      if (!name || !NamesOneColumn(*name, columns)) break;
    }
    std::wstring term = name->text;
    if (i < tokens.size() && (IsWord(tokens[i], L"ASC") || IsWord(tokens[i], L"DESC"))) term += L" " + tokens[i++].text;
    if (i + 1 < tokens.size() && IsWord(tokens[i], L"NULLS") &&
        (IsWord(tokens[i + 1], L"FIRST") || IsWord(tokens[i + 1], L"LAST"))) {
      term += L" " + tokens[i].text + L" " + tokens[i + 1].text;
      i += 2;
    }
    const bool listGoesOn = i < tokens.size() && IsPunct(tokens[i], L',');
    const bool listEnds = i == tokens.size() || IsWord(tokens[i], L"LIMIT") || IsWord(tokens[i], L"OFFSET") ||
                          IsWord(tokens[i], L"FETCH") || IsWord(tokens[i], L"FOR");
    if (!listGoesOn && !listEnds) break;
    terms += (terms.empty() ? L"" : L",") + term;
    if (!listGoesOn) {
      if (whole) *whole = true;
      break;
    }
    ++i;
  }
  return terms;
}

namespace {

// The token that ends the group opened at `open` (a '(' at depth 0), or the token count.
size_t GroupEnd(const std::vector<Token>& tokens, size_t open) {
  size_t i = open + 1;
  while (i < tokens.size() && !(tokens[i].depth == 0 && IsPunct(tokens[i], L')'))) ++i;
  return i;
}

// The first token of the statement after a leading WITH list: name [(columns)] AS (query),
// each; 0 when the query opens with no WITH list of that shape.
size_t StatementAfterWithList(const std::vector<Token>& tokens) {
  size_t i = 0;
  while (i < tokens.size() && IsPunct(tokens[i], L';')) ++i;  // T-SQL's ";WITH"
  if (i == tokens.size() || !IsWord(tokens[i], L"WITH")) return 0;
  for (++i; i < tokens.size(); ++i) {
    if (tokens[i].kind != Token::kWord && tokens[i].kind != Token::kQuoted) return 0;
    if (++i < tokens.size() && IsPunct(tokens[i], L'(')) i = GroupEnd(tokens, i) + 1;
    if (i >= tokens.size() || !IsWord(tokens[i], L"AS")) return 0;
    if (++i >= tokens.size() || !IsPunct(tokens[i], L'(')) return 0;
    i = GroupEnd(tokens, i) + 1;
    if (i >= tokens.size()) return 0;
    if (!IsPunct(tokens[i], L',')) return i;
  }
  return 0;
}

std::wstring OrderFitForDerivedTable(const std::wstring& query, bool orderRepeated) {
  const std::vector<Token> tokens = Tokenize(query, SqlDialect::kSqlServer);
  const size_t start = OrderListStart(tokens);
  if (start == tokens.size()) return query;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].depth != 0) continue;
    // The ORDER BY decides which rows a row limit keeps, so it stays with it.
    if (IsWord(tokens[i], L"TOP")) return query;
    if (i >= start && (IsWord(tokens[i], L"OFFSET") || IsWord(tokens[i], L"FETCH") || IsWord(tokens[i], L"FOR"))) {
      return query;
    }
  }
  if (!orderRepeated) return query + L"\nOFFSET 0 ROWS";  // on a line of its own, past any comment
  // What stands before ORDER is kept as it is: a line comment there keeps its line break.
  return query.substr(0, tokens[start - 2].begin);
}

}  // namespace

DerivedTableParts DerivedTableQuery(const std::wstring& query, SqlDialect dialect, bool orderRepeated) {
  if (dialect != SqlDialect::kSqlServer) return {L"", query};
  const std::vector<Token> tokens = Tokenize(query, dialect);
  const size_t statement = StatementAfterWithList(tokens);
  const size_t split = statement == 0 ? 0 : tokens[statement].begin;
  return {query.substr(0, split), OrderFitForDerivedTable(query.substr(split), orderRepeated)};
}
