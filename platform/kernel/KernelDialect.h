#pragma once

#include <string>
#include <vector>

namespace fbl::kernel {

// The native kernel's own statement shapes, said in SQLite. A statement that uses none of the
// kernel's words passes unchanged (report queries are plain SQL); one that uses them in a
// shape listed here becomes the SQLite statements that do the same, run in order; any other
// use of them raises an fbl::xException naming the statement, so a changed caller fails
// loudly instead of running something else. Shapes:
//   ( SHOW TABLES )                 a table expression: "fld_Name", "fld_storage_type"
//   ( SHOW COLUMNS FROM "T" )       a table expression: "fld_Name", "fld_Type"
//   ( GET PROPERTY "Indexed" OF FIELD "T"."C" )   one row, "Indexed" 1 or 0
//   GET PROPERTY name OF DATABASE / SET PROPERTY name OF DATABASE TO 'text'
//   CREATE SYSTEM|RAM TABLE "T"( columns )        RAM: a temporary table
//   ALTER TABLE "T" ADD column, ADD column ...
//   ALTER TABLE "T" CHANGE COLUMN "C" type ... INDEXED   (only adds the index)
// In column definitions STRING (n) is TEXT, TEMPORARY says nothing and INDEXED adds an index.
std::vector<std::string> ToSqliteStatements(const std::string& statement);

}  // namespace fbl::kernel
