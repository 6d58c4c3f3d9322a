#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/SqlDialect.h"
#include "include/zreport/DataSource.h"

namespace fbl::zsql {

// How a target's SQL writes a text and a byte string as literals. A connector whose client
// library escapes for its own server (MySQL's mysql_real_escape_string, which follows the
// session's mode) supplies a style of its own over it.
class I_LiteralStyle {
 public:
  virtual ~I_LiteralStyle() = default;
  // The text with its quotes.
  virtual std::wstring QuoteText(const std::wstring& text) const = 0;
  virtual std::wstring BytesLiteral(const uint8_t* bytes, size_t count) const = 0;
  // 1 and 0, unless the server has literals of its own for them.
  virtual std::wstring BooleanLiteral(bool value) const { return value ? L"1" : L"0"; }
  // A date (16), time (17) or date-time (18) in ISO form: quoted text, unless the server has
  // typed literals for them.
  virtual std::wstring DateLiteral(uint32_t /*type*/, const std::wstring& iso) const { return QuoteText(iso); }
  // NULL standing for a value of the value-type code; plain NULL where the server gives it a
  // type from where it is used.
  virtual std::wstring NullLiteral(uint32_t /*type*/) const { return L"NULL"; }
};

// 'O\'Brien' (backslash before ' " \, and \0 \n \r) and X'4142'.
const I_LiteralStyle& BackslashLiteralStyle();
// 'O''Brien' and X'4142', as standard SQL writes them.
const I_LiteralStyle& StandardLiteralStyle();
// N'O''Brien' (Unicode text) and 0x4142, as SQL Server writes them.
const I_LiteralStyle& SqlServerLiteralStyle();

// _utf8mb4 X'4F27427269656E' and X'4142': sound for MySQL and MariaDB whatever the session's
// NO_BACKSLASH_ESCAPES mode, for connectors that cannot escape through the client library.
const I_LiteralStyle& EscapeFreeMySQLLiteralStyle();

// Literals of each value's own kind for a query that stands by itself (no column around it
// to give a literal its type), as the dialect's server reads them: booleans TRUE and FALSE
// and typed date literals where it has them, a typed NULL for PostgreSQL (an untyped one is
// text there). Texts as the dialect's standard style writes them: PostgreSQL's E'...' with
// backslashes doubled means the same whatever standard_conforming_strings says; MySQL's as
// EscapeFreeMySQLLiteralStyle, SQL Server's as SqlServerLiteralStyle.
const I_LiteralStyle& TypedLiteralStyle(SqlDialect dialect);

// Writes the bind values into the query in place of their markers "$1", "$2", ... in one
// pass from left to right; text brought in by a value is never scanned again. At a '$' the
// longest run of digits that numbers an element is taken ("$12" with five values is element
// 1 followed by "2"); when that element is null, the marker stays as it is. NULL values
// become NULL, whole numbers and doubles ('.') are written bare, booleans, dates and times
// (in ISO form) as the style writes them, byte strings as the style's byte literal and
// everything else as quoted text. Takes the engine lock; the binds are released at the end.
void PasteBindLiterals(std::wstring& query, smart_ptr<BindValues> binds, const I_LiteralStyle& style);

}  // namespace fbl::zsql
