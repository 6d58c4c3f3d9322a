/*
 * Turns one statement in the kernel's SQL into the SQLite statements to run in its place, in
 * order. Text without a kernel word is handed back as it is. Otherwise the shapes that take a
 * whole statement (creating a table, altering one, reading or setting a database property) are
 * tried in turn on the tokens, and the first match gives the answer; failing those, bracketed
 * expressions are swapped inside the text. A kernel word still left raises an xException rather
 * than returning half-translated SQL. No state is kept between calls.
 */
#include "platform/kernel/KernelDialect.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "platform/shared/Exceptions.h"
#include "platform/shared/QuotedEnd.h"

// Design: the statement is cut into tokens (words, quoted names, string literals, numbers,
// symbols) with their places in the text, so shapes are matched token by token whatever the
// spacing, and nothing inside a quote is ever taken for a kernel word. Table expressions are
// replaced in place; whole-statement shapes are rebuilt from their tokens. What is left is
// checked for kernel words once more: one that survives means a shape this file lacks.

namespace fbl::kernel {
namespace {

// kName is a quoted name; a bare name is a kWord, since its text alone does not tell it from a
// keyword. A symbol is one byte, so <= makes two tokens.
enum class TokenKind { kWord, kName, kLiteral, kNumber, kSymbol };

struct Token {
  TokenKind kind;
  std::string text;   // as written
  std::string upper;  // words in capitals; other kinds as written
  size_t begin = 0;
  size_t end = 0;
};

using Tokens = std::vector<Token>;

Tokens Tokenize(const std::string& s) {
  Tokens tokens;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.begin = i;
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      t.kind = c == '\'' ? TokenKind::kLiteral : TokenKind::kName;
      i = c == '[' ? std::min(s.find(']', i) + 1, s.size()) : QuotedEnd(s, i, static_cast<char>(c));
      // For a [ that is never closed, find gives npos and npos + 1 wraps to 0. The token then runs
      // to the end of the text; left at 0 the loop would start over without end.
      if (i == 0) i = s.size();
    } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
      t.kind = TokenKind::kWord;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' ||
                              static_cast<unsigned char>(s[i]) >= 0x80 || s[i] == '$')) {
        ++i;
      }
    } else if (std::isdigit(c)) {
      t.kind = TokenKind::kNumber;
      while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      i = std::min(s.find('\n', i), s.size());  // a comment to the line's end
      continue;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t close = s.find("*/", i + 2);
      i = close == std::string::npos ? s.size() : close + 2;
      continue;
    } else {
      t.kind = TokenKind::kSymbol;
      ++i;
    }
    t.end = i;
    t.text = s.substr(t.begin, t.end - t.begin);
    t.upper = t.text;
    if (t.kind == TokenKind::kWord) {
      for (char& ch : t.upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// False past the end, so a shape can look ahead without checking the length. Quoted tokens keep
// their quotes in upper, so a quoted SHOW is not equal to SHOW.
bool Is(const Tokens& t, size_t i, const char* upper) { return i < t.size() && t[i].upper == upper; }
bool IsName(const Tokens& t, size_t i) {
  return i < t.size() && (t[i].kind == TokenKind::kName || t[i].kind == TokenKind::kWord);
}

// A name as written without its quotes.
std::string Unquoted(const Token& t) {
  if (t.kind != TokenKind::kName) return t.text;
  const char quote = t.text[0] == '[' ? ']' : t.text[0];
  std::string out;
  for (size_t i = 1; i + 1 < t.text.size(); ++i) {
    out += t.text[i];
    if (t.text[i] == quote && t.text[i + 1] == quote) ++i;
  }
  return out;
}

std::string Literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The index is named after table and column (column b of table a gives "a.b"), since SQLite wants
// index names unique across the database. IF NOT EXISTS lets the same index be asked for twice.
std::string IndexStatement(const std::string& table, const std::string& column) {
  return "CREATE INDEX IF NOT EXISTS " + Quoted(table + "." + column) + " ON " + Quoted(table) + " (" +
         Quoted(column) + ")";
}

// A word of the kernel's that SQLite does not know in this place.
bool IsKernelWord(const Tokens& t, size_t i) {
  const std::string& w = t[i].upper;
  if (t[i].kind != TokenKind::kWord) return false;
  // These two count wherever they stand bare, so a column with such a name must be quoted to pass.
  if (w == "SHOW" || w == "PROPERTY") return true;
  if ((w == "SYSTEM" || w == "RAM") && i > 0 && Is(t, i - 1, "CREATE")) return true;
  // INDEXED BY, like CREATE TEMPORARY below, is SQLite's own and passes.
  if (w == "INDEXED") return !Is(t, i + 1, "BY");
  if (w == "TEMPORARY") return !(i > 0 && Is(t, i - 1, "CREATE"));
  if (w == "STRING") return Is(t, i + 1, "(");
  if (w == "CHANGE") return i > 0 && IsName(t, i - 1) && Is(t, i + 1, "COLUMN");
  return false;
}

[[noreturn]] void Refuse(const std::string& statement) {
  throw xException(SQLITE_ERROR, ("The database kernel does not support this statement shape: " + statement).c_str());
}

// The table expressions, each as the token count it takes from its "(" and its SQLite text;
// 0 when none starts at i.
size_t TableExpression(const Tokens& t, size_t i, std::string& sql) {
  if (!Is(t, i, "(")) return 0;
  if (Is(t, i + 1, "SHOW") && Is(t, i + 2, "TABLES") && Is(t, i + 3, ")")) {
    sql = "(SELECT name AS \"fld_Name\", 'SYSTEM' AS \"fld_storage_type\" FROM sqlite_master WHERE type = 'table' "
          "UNION ALL SELECT name, 'RAM' FROM sqlite_temp_master WHERE type = 'table')";
    return 4;
  }
  if (Is(t, i + 1, "SHOW") && Is(t, i + 2, "COLUMNS") && Is(t, i + 3, "FROM") && IsName(t, i + 4) &&
      Is(t, i + 5, ")")) {
    sql = "(SELECT name AS \"fld_Name\", type AS \"fld_Type\" FROM pragma_table_info(" + Literal(Unquoted(t[i + 4])) +
          "))";
    return 6;
  }
  // Indexed is compared as written, unlike the keywords around it: INDEXED does not match.
  if (Is(t, i + 1, "GET") && Is(t, i + 2, "PROPERTY") && IsName(t, i + 3) && Unquoted(t[i + 3]) == "Indexed" &&
      Is(t, i + 4, "OF") && Is(t, i + 5, "FIELD") && IsName(t, i + 6) && Is(t, i + 7, ".") && IsName(t, i + 8) &&
      Is(t, i + 9, ")")) {
    // Each index of the table is joined with its columns; EXISTS gives 1 when the field is in one
    // of them, else 0.
    sql = "(SELECT EXISTS (SELECT 1 FROM pragma_index_list(" + Literal(Unquoted(t[i + 6])) +
          ") AS l, pragma_index_info(l.name) AS c WHERE c.name = " + Literal(Unquoted(t[i + 8])) +
          ") AS \"Indexed\")";
    return 10;
  }
  return 0;
}

// Copies the text between expressions unchanged, with its spacing and comments; copied is the
// offset up to which the statement has been taken over.
std::string ReplaceTableExpressions(const std::string& statement, const Tokens& t) {
  std::string out;
  size_t copied = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    std::string sql;
    const size_t count = TableExpression(t, i, sql);
    if (count == 0) continue;
    out += statement.substr(copied, t[i].begin - copied) + sql;
    copied = t[i + count - 1].end;
    // The loop adds the last one: an expression of 4 tokens at 3 leaves i at 6, and the next look
    // is at 7.
    i += count - 1;
  }
  return out + statement.substr(copied);
}

// The tokens [from, to) split at the commas outside parentheses.
std::vector<std::pair<size_t, size_t>> SplitAtCommas(const Tokens& t, size_t from, size_t to) {
  std::vector<std::pair<size_t, size_t>> parts;
  int depth = 0;
  size_t start = from;
  for (size_t i = from; i < to; ++i) {
    if (Is(t, i, "(")) ++depth;
    if (Is(t, i, ")")) --depth;
    if (depth == 0 && Is(t, i, ",")) {
      parts.emplace_back(start, i);
      start = i + 1;
    }
  }
  // The last part is added even when empty, so a trailing comma gives an empty part, which the
  // callers refuse.
  parts.emplace_back(start, to);
  return parts;
}

// One column definition in SQLite; `indexed` tells whether it asked for an index.
std::string ColumnDefinition(const Tokens& t, size_t from, size_t to, bool& indexed) {
  std::string out;
  indexed = false;
  for (size_t i = from; i < to; ++i) {
    if (Is(t, i, "INDEXED")) {
      indexed = true;
      continue;
    }
    if (Is(t, i, "TEMPORARY")) continue;
    std::string text = t[i].text;
    // STRING, its two parentheses and the size are four tokens: i skips three here and the loop
    // moves past the last. TEXT is needed because SQLite gives a type named STRING numeric
    // affinity, which would turn "007" into 7.
    if (Is(t, i, "STRING") && Is(t, i + 1, "(") && Is(t, i + 3, ")")) {
      text = "TEXT";
      i += 3;
    }
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

// The index of the ")" that closes the "(" at open; t.size() when there is none.
size_t Closing(const Tokens& t, size_t open) {
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (Is(t, i, "(")) ++depth;
    if (Is(t, i, ")") && --depth == 0) return i;
  }
  return t.size();
}

bool CreateTable(const Tokens& t, std::vector<std::string>& out) {
  if (!(Is(t, 0, "CREATE") && (Is(t, 1, "SYSTEM") || Is(t, 1, "RAM")) && Is(t, 2, "TABLE") && IsName(t, 3) &&
        Is(t, 4, "("))) {
    return false;
  }
  const size_t close = Closing(t, 4);
  // Only a single ; may follow the closing parenthesis. Without one Closing gives t.size(), which
  // fails both tests.
  if (close + 1 != t.size() && !(close + 2 == t.size() && Is(t, close + 1, ";"))) return false;
  const std::string table = Unquoted(t[3]);
  std::string columns;
  std::vector<std::string> indexes;
  for (const auto& [from, to] : SplitAtCommas(t, 5, close)) {
    if (from >= to || !IsName(t, from)) return false;
    bool indexed = false;
    columns += (columns.empty() ? "" : ", ") + ColumnDefinition(t, from, to, indexed);
    if (indexed) indexes.push_back(IndexStatement(table, Unquoted(t[from])));
  }
  out.push_back(std::string(Is(t, 1, "RAM") ? "CREATE TEMP TABLE " : "CREATE TABLE ") + Quoted(table) + " (" +
                columns + ")");
  // The indexes come after the table they need. out is untouched until the whole shape has
  // matched, so a refused one leaves nothing behind.
  out.insert(out.end(), indexes.begin(), indexes.end());
  return true;
}

bool AlterTable(const Tokens& t, std::vector<std::string>& out) {
  if (!(Is(t, 0, "ALTER") && Is(t, 1, "TABLE") && IsName(t, 2))) return false;
  const std::string table = Unquoted(t[2]);
  if (Is(t, 3, "CHANGE") && Is(t, 4, "COLUMN") && IsName(t, 5)) {
    bool indexed = false;
    // Called for the flag alone; the text it builds is dropped.
    ColumnDefinition(t, 6, t.size(), indexed);
    if (!indexed) return false;  // only the index can be added; SQLite keeps its column types
    out.push_back(IndexStatement(table, Unquoted(t[5])));
    return true;
  }
  if (!Is(t, 3, "ADD")) return false;
  // Starts at the first ADD, so each part must bring its own: ADD a INT, ADD b INT gives two
  // statements, as SQLite adds one column per ALTER TABLE.
  for (const auto& [from, to] : SplitAtCommas(t, 3, t.size())) {
    size_t first = from + 1;
    if (!Is(t, from, "ADD")) return false;
    if (Is(t, first, "COLUMN")) ++first;
    if (first >= to || !IsName(t, first)) return false;
    bool indexed = false;
    out.push_back("ALTER TABLE " + Quoted(table) + " ADD COLUMN " + ColumnDefinition(t, first, to, indexed));
    if (indexed) out.push_back(IndexStatement(table, Unquoted(t[first])));
  }
  return true;
}

// Database properties live in a table of the kernel's own.
constexpr const char* kPropertyTable = "\"#DatabaseProperties\"";

bool DatabaseProperty(const Tokens& t, std::vector<std::string>& out) {
  if (Is(t, 0, "GET") && Is(t, 1, "PROPERTY") && IsName(t, 2) && Is(t, 3, "OF") && Is(t, 4, "DATABASE") &&
      t.size() == 5) {
    out.push_back(std::string("SELECT \"Value\" FROM ") + kPropertyTable + " WHERE \"Name\" = " +
                  Literal(Unquoted(t[2])));
    return true;
  }
  if (Is(t, 0, "SET") && Is(t, 1, "PROPERTY") && IsName(t, 2) && Is(t, 3, "OF") && Is(t, 4, "DATABASE") &&
      Is(t, 5, "TO") && t.size() == 7 && t[6].kind == TokenKind::kLiteral) {
    // The table is made first so that the first property set finds it; the primary key on Name
    // lets INSERT OR REPLACE overwrite an earlier value.
    out.push_back(std::string("CREATE TABLE IF NOT EXISTS ") + kPropertyTable +
                  " (\"Name\" TEXT PRIMARY KEY, \"Value\" TEXT)");
    out.push_back(std::string("INSERT OR REPLACE INTO ") + kPropertyTable + " VALUES (" + Literal(Unquoted(t[2])) +
                  ", " + t[6].text + ")");
    return true;
  }
  return false;
}

bool HasKernelWord(const Tokens& t) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (IsKernelWord(t, i)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> ToSqliteStatements(const std::string& statement) {
  const Tokens tokens = Tokenize(statement);
  if (!HasKernelWord(tokens)) return {statement};
  std::vector<std::string> out;
  // AlterTable can leave statements in out when it gives up part way; they are dropped, because
  // the path below returns the replaced text instead.
  if (CreateTable(tokens, out) || AlterTable(tokens, out) || DatabaseProperty(tokens, out)) return out;
  std::string replaced = ReplaceTableExpressions(statement, tokens);
  // The inserted SQL has SYSTEM, RAM and Indexed in quotes, so the second check does not take them
  // for kernel words.
  if (HasKernelWord(Tokenize(replaced))) Refuse(statement);
  return {std::move(replaced)};
}

}  // namespace fbl::kernel
