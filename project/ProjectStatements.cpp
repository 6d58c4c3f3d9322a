/*
 * Builds the SQL texts that vary with their arguments.
 */
#include "project/ProjectStatements.h"

namespace fbl::zsql {

String CreateProjectTableStatement(bool inMemory, bool remote) {
  String sql = inMemory ? L"CREATE RAM" : L"CREATE SYSTEM";
  sql += L" TABLE \"Project\"(\"Name\" VARCHAR (2044) NOT NULL INDEXED, \"Type\" VARCHAR (1022) NOT NULL, "
         L"\"Path\" VARCHAR (2044) NOT NULL, \"Data\" TEXT, \"Restore\" BOOLEAN, \"Locked\" BOOLEAN, "
         L"\"Comment\" VARCHAR (2044) NOT NULL DEFAULT '', \"ID\" VARCHAR (1022) NOT NULL UNIQUE";
  // The columns are added before the closing parenthesis.
  if (remote) sql += L", \"LockInfo\" STRING (80) TEMPORARY, \"LockTime\" DATETIME TEMPORARY";
  sql += L")";
  return sql;
}

// O'Hara becomes 'O''Hara', and empty text becomes ''. The outer quotes are included, so callers
// add none.
String SqlLiteral(const String& text) { return String(L"'") + text.escape(L'\'') + String(L"'"); }

}  // namespace fbl::zsql
