#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Writes the bind values into the query in place of their markers "$1", "$2", ... in one
// pass from left to right; text brought in by a value is never scanned again. At a '$' the
// longest run of digits that numbers an element is taken ("$12" with five values is element
// 1 followed by "2"); when that element is null, the marker stays as it is. NULL values
// become NULL, whole numbers, booleans (1 or 0) and doubles ('.') are written bare, byte
// strings as the style's byte literal and everything else as quoted text (dates and times in
// ISO form). Takes the engine lock; the binds are released at the end.
void PasteBindLiterals(std::wstring& query, smart_ptr<BindValues> binds, const I_LiteralStyle& style);

}  // namespace fbl::zsql
